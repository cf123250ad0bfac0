// Cloning a template: every reference copied with it points into the clone, listed among
// the component's fields or not, in lists and in struct fields, through a base type, and
// references to objects outside the template stay where they were.
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct Glow {
    int brightness = 3;
    virtual ~Glow() = default;
};

// Glow comes first, so the Component inside a Lamp does not start where the Lamp does.
class Lamp : public Glow, public Component {
    VQ_COMPONENT(Lamp)
};

class Wiring : public Component {
    VQ_COMPONENT(Wiring)
public:
    struct Pair {
        Ref<SceneObject> front;
        Ref<Lamp> light;
    };
    Ref<SceneObject> listedBody;                // the only one in the field list
    Ref<SceneObject> self;                      // the template's root
    Ref<SceneObject> wheel;                     // a grandchild
    std::vector<Ref<SceneObject>> wheels;       // a list
    Ref<Lamp> lamp;                             // a component on a child
    Ref<Component> lampAsComponent;             // the same lamp through its base
    Pair pair;                                  // a struct field
    Ref<SceneObject> outside;                   // not part of the template
    std::vector<Ref<SceneObject>> emptyAndGone; // an empty Ref and a destroyed target

    void describe(FieldList& f) override { f.add("listedBody", listedBody); }
};

TEST(Clone, EveryReferenceIntoTheTemplatePointsIntoTheClone) {
    Runtime rt;
    SceneObject& world = rt.createObject("Garage");
    SceneObject& gone = rt.createObject("Gone");
    SceneObject& car = rt.createTemplate("Car");
    SceneObject& body = car.createChild("Body");
    SceneObject& axle = body.createChild("Axle");
    SceneObject& wheel = axle.createChild("Wheel_FL");
    SceneObject& wheel2 = axle.createChild("Wheel_FR");
    Lamp& lamp = body.createChild("Headlight").addComponent<Lamp>();
    Wiring& w = car.addComponent<Wiring>();
    w.listedBody = &body;
    w.self = &car;
    w.wheel = &wheel;
    w.wheels = {&wheel, &wheel2};
    w.lamp = &lamp;
    w.lampAsComponent = &lamp;
    w.pair = {&body, &lamp};
    w.outside = &world;
    w.emptyAndGone = {Ref<SceneObject>(), Ref<SceneObject>(&gone)};
    rt.destroy(gone);
    rt.step(1.0f / 60);

    SceneObject& clone = rt.instantiate(car);
    Wiring& c = *clone.getComponent<Wiring>();
    auto inClone = [&](SceneObject* o) { return o && !o->isTemplate() && &o->root() == &clone; };
    Lamp* clonedLamp = clone.transform().find("Body/Headlight")->sceneObject().getComponent<Lamp>();
    ASSERT_NE(clonedLamp, nullptr);

    EXPECT_TRUE(inClone(c.listedBody.get()));
    EXPECT_EQ(c.listedBody->name(), "Body");
    EXPECT_EQ(c.self.get(), &clone);
    EXPECT_TRUE(inClone(c.wheel.get()));
    EXPECT_EQ(c.wheel->name(), "Wheel_FL");
    ASSERT_EQ(c.wheels.size(), 2u);
    EXPECT_TRUE(inClone(c.wheels[0].get()) && inClone(c.wheels[1].get()));
    EXPECT_EQ(c.wheels[1]->name(), "Wheel_FR");
    EXPECT_EQ(c.lamp.get(), clonedLamp);
    EXPECT_EQ(c.lamp->brightness, 3);
    EXPECT_EQ(c.lampAsComponent.get(), static_cast<Component*>(clonedLamp));
    EXPECT_TRUE(inClone(c.pair.front.get()));
    EXPECT_EQ(c.pair.light.get(), clonedLamp);
    EXPECT_EQ(c.outside.get(), &world) << "outside the template: unchanged";
    EXPECT_EQ(c.emptyAndGone[0].get(), nullptr);
    EXPECT_EQ(c.emptyAndGone[1].get(), nullptr);

    EXPECT_EQ(w.wheel.get(), &wheel) << "the template keeps its own references";
    EXPECT_EQ(w.lamp.get(), &lamp);
    rt.destroy(clone);
    rt.step(1.0f / 60);
    EXPECT_EQ(w.self.get(), &car);
}

} // namespace
