// The runtime's contract: hook order, activation, deferred destroy, clones and scene loads.
#include "engine/core/Runtime.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A single log shared by all recorders, so the order of its entries is the order in which hooks
// ran across objects. It outlives any one Runtime, so it has to be emptied between tests.
std::vector<std::string> g_events;

// Logs each hook as "label:hook", reading the label at the moment the hook runs. A label assigned
// before create shows in every entry; one assigned later shows only from then on, which is how the
// tests tell whether hooks were held back.
class Recorder : public Component {
    VQ_COMPONENT(Recorder)
public:
    std::string label = "r";
    int value = 0;
    // The clone test points this once at an object inside the template and once at one outside, to
    // tell remapped references from kept ones.
    Ref<SceneObject> target;

    // The list works on the members themselves: a set() through it changes this component. A
    // filled list is therefore of use only while the component lives.
    void describe(FieldList& f) override {
        f.add("label", label);
        f.add("value", value);
        f.add("target", target);
    }
    void onCreate() override { g_events.push_back(label + ":create"); }
    void onEnable() override { g_events.push_back(label + ":enable"); }
    void onStart() override { g_events.push_back(label + ":start"); }
    void onUpdate() override { g_events.push_back(label + ":update"); }
    void onAfterUpdate() override { g_events.push_back(label + ":late"); }
    void onDisable() override { g_events.push_back(label + ":disable"); }
    void onDestroy() override { g_events.push_back(label + ":destroy"); }
    void onSceneLoaded(const std::string& name, int index) override {
        g_events.push_back(label + ":loaded " + name + " " + std::to_string(index));
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    // The log is emptied after the previous fixture and its Runtime are gone, so any entries made
    // during that teardown are dropped as well.
    void SetUp() override { g_events.clear(); }
    Runtime rt;
};

TEST_F(RuntimeTest, HooksRunInEngineOrder) {
    SceneObject& o = rt.createObject("a");
    o.addComponent<Recorder>(); // an active object announces a new component at once
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:create", "r:enable"}));
    // Two steps are needed to see that start runs once, before the first update, while update and
    // late repeat in every frame.
    rt.step(1.0f / 60);
    rt.step(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:update",
                                                  "r:late", "r:update", "r:late"}));
}

TEST_F(RuntimeTest, BatchDefersHooksUntilFieldsAreSet) {
    {
        // Leaving the scope is what lets the hooks run. Without the batch, addComponent would log
        // "r:create" before the label is assigned; with it the first entry is already
        // "set:create".
        Runtime::ActivationBatch batch(rt);
        auto& r = rt.createObject("a").addComponent<Recorder>();
        r.label = "set";
        EXPECT_TRUE(g_events.empty());
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"set:create", "set:enable"}));
}

TEST_F(RuntimeTest, InactiveObjectsWaitForActivationAndDeactivationDisables) {
    SceneObject& parent = rt.createObject("parent");
    // Switched off before the child exists, so the child is inactive only through its parent and
    // its new component must stay silent.
    parent.setActive(false);
    SceneObject& child = parent.createChild("child");
    child.addComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(rt.find("child"), nullptr); // finds see active objects only
    EXPECT_EQ(rt.findAnyByName("child"), &child);

    parent.setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:create", "r:enable"}));
    EXPECT_EQ(rt.find("child"), &child);
    parent.setActive(false);
    EXPECT_EQ(g_events.back(), "r:disable");
    rt.step(1.0f / 60);
    EXPECT_EQ(g_events.back(), "r:disable"); // no start or update while inactive
    // No frame ran while the object was active, so start is still owed. The second activation
    // repeats enable but not create, and start comes in the first active frame.
    parent.setActive(true);
    rt.step(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:create", "r:enable", "r:disable", "r:enable",
                                                  "r:start", "r:update", "r:late"}));
}

TEST_F(RuntimeTest, DestroyIsDeferredButGoneForFindsAtOnce) {
    SceneObject& o = rt.createObject("doomed");
    o.setTag("Player");
    auto& r = o.addComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    // One full frame gets create, enable, start and update out of the way, so after the clear the
    // log holds only what the destruction causes.
    rt.step(1.0f / 60);
    g_events.clear();

    rt.destroy(o);
    EXPECT_EQ(rt.find("doomed"), nullptr);
    EXPECT_EQ(rt.findWithTag("Player"), nullptr);
    EXPECT_TRUE(ref); // memory still there until the end of the frame
    // The object gets no update in the frame that removes it; otherwise "r:update" would stand in
    // the list below. From here on, o and r refer to freed memory, and only the two Refs may be
    // asked.
    rt.step(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:disable", "r:destroy"}));
}

TEST_F(RuntimeTest, CloneCopiesHierarchyFieldsAndRemapsInnerReferences) {
    SceneObject& tmpl = rt.createTemplate("Car");
    tmpl.setTag("PlayerCar");
    SceneObject& wheel = tmpl.createChild("Wheel");
    wheel.transform().setLocalPosition({1, 0, 2});
    auto& r = tmpl.addComponent<Recorder>();
    r.label = "car";
    r.value = 7;
    r.target = &wheel;
    SceneObject& outside = rt.createObject("Outside");
    // Outside is not part of the template, so there is no copy to point at and the clone has to
    // keep this very object.
    wheel.addComponent<Recorder>().target = &outside;
    EXPECT_EQ(g_events, std::vector<std::string>{}) << "templates get no hooks";

    SceneObject& clone = rt.instantiate(tmpl, {10, 0, 0}, Quaternion::identity());
    EXPECT_EQ(clone.tag(), "PlayerCar");
    auto* cr = clone.getComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->value, 7);
    ASSERT_NE(clone.transform().find("Wheel"), nullptr);
    SceneObject& clonedWheel = clone.transform().find("Wheel")->sceneObject();
    EXPECT_EQ(cr->target.get(), &clonedWheel) << "inner reference points at the copy";
    EXPECT_EQ(clonedWheel.getComponent<Recorder>()->target.get(), &outside)
        << "outer reference kept";
    // The wheel's local x of 1 is added to the clone's 10, with no turn or scale between them.
    EXPECT_NEAR(clonedWheel.transform().position().x, 11.0f, 1e-5);
    // Labels are already "car" at create, so the fields are copied before any hook runs. The
    // root's component gets both its hooks before the child's gets its first.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"car:create", "car:enable", "r:create", "r:enable"}));
    // The template carries the same tag, so getting the clone here also shows that finds pass
    // templates by.
    EXPECT_EQ(rt.findWithTag("PlayerCar"), &clone);
}

// Each clone is a target of its own: destroying one copy leaves references to the template
// and to the other copies (objects and components alike) alive.
TEST_F(RuntimeTest, DestroyingACloneEmptiesOnlyReferencesToThatClone) {
    SceneObject& tmpl = rt.createTemplate("Bird");
    tmpl.createChild("Wing").addComponent<Recorder>();
    Recorder& tmplRecorder = tmpl.addComponent<Recorder>();
    SceneObject& a = rt.instantiate(tmpl, {1, 0, 0}, Quaternion::identity());
    SceneObject& b = rt.instantiate(tmpl, {2, 0, 0}, Quaternion::identity());
    // Made while its source is alive; destroying that source later must not touch this copy.
    SceneObject& c = rt.instantiate(a, {3, 0, 0}, Quaternion::identity()); // a clone of a clone
    // Expects a child named Wing and follows the result of find without a check, so it may be
    // called only on the template or one of its copies.
    auto wing = [](SceneObject& o) {
        return Ref<Recorder>(o.transform().find("Wing")->sceneObject().getComponent<Recorder>());
    };
    // The references have to be taken before the destroy: afterwards the plain reference to the
    // object can no longer be used to make them.
    const Ref<SceneObject> refTmpl(tmpl), refA(a), refB(b), refC(c);
    const Ref<Recorder> recTmpl(tmplRecorder), recA(a.getComponent<Recorder>()),
        recB(b.getComponent<Recorder>()), recC(c.getComponent<Recorder>());
    const Ref<Recorder> wingTmpl = wing(tmpl), wingA = wing(a), wingB = wing(b), wingC = wing(c);
    rt.step(1.0f / 60);

    rt.destroy(a);
    rt.step(1.0f / 60);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(recA);
    EXPECT_FALSE(wingA);
    for (const Ref<SceneObject>* r : {&refTmpl, &refB, &refC})
        EXPECT_TRUE(*r);
    for (const Ref<Recorder>* r : {&recTmpl, &recB, &recC, &wingTmpl, &wingB, &wingC})
        EXPECT_TRUE(*r);
    // Not merely still set: it must lead to the component that this copy owns.
    EXPECT_EQ(recB.get(), b.getComponent<Recorder>());
}

TEST_F(RuntimeTest, SceneLoadHappensAtEndOfFrameAndKeepsSurvivors) {
    // The label is assigned after addComponent, yet the log below starts with "two:create" for the
    // second scene, built the same way. Hooks of a scene's objects thus wait until its builder is
    // done.
    rt.registerScene("One", 0,
                     [](Scene& s) { s.create("inOne").addComponent<Recorder>().label = "one"; });
    rt.registerScene("Two", 1,
                     [](Scene& s) { s.create("inTwo").addComponent<Recorder>().label = "two"; });
    ASSERT_TRUE(rt.loadSceneNow("One"));
    SceneObject& music = rt.createObject("Music");
    music.addComponent<Recorder>().label = "music";
    // Without this the object would go with scene One, and the log would show it disabled and
    // destroyed.
    rt.keepAcrossLoads(music);
    rt.step(1.0f / 60);
    g_events.clear();

    rt.loadScene("Two");
    EXPECT_EQ(rt.activeScene().name(), "One") << "loads wait for the end of the frame";
    rt.step(1.0f / 60);
    EXPECT_EQ(rt.activeScene().name(), "Two");
    EXPECT_EQ(rt.activeScene().buildIndex(), 1);
    EXPECT_EQ(rt.find("inOne"), nullptr);
    EXPECT_NE(rt.find("inTwo"), nullptr);
    EXPECT_NE(rt.find("Music"), nullptr);
    // Frame: updates, then the old scene goes, the new one is built, then everyone hears of it.
    std::vector<std::string> expected = {
        "one:update",  "music:update", "one:late",   "music:late",         "one:disable",
        "one:destroy", "two:create",   "two:enable", "music:loaded Two 1", "two:loaded Two 1"};
    // The survivor has neither disable nor destroy. The new scene's component has no start or
    // update yet, since the updates of this frame were over before it was built.
    EXPECT_EQ(g_events, expected);
}

TEST_F(RuntimeTest, UnknownSceneIsRefusedWithALogLine) {
    // Has to exist before the load is tried, or the line would be logged unseen.
    LogCapture capture;
    EXPECT_FALSE(rt.loadSceneNow("Nowhere"));
    EXPECT_TRUE(capture.contains("Nowhere"));
}

TEST_F(RuntimeTest, FindByTypeAndPathAndFieldListing) {
    SceneObject& root = rt.createObject("Canvas");
    SceneObject& phone = root.createChild("Phone");
    phone.createChild("Screen").setActive(false);
    auto& r = phone.addComponent<Recorder>();
    // Screen is inactive and is still found: a path lookup, unlike find, does not skip inactive
    // objects.
    EXPECT_EQ(rt.findPath("Canvas/Phone/Screen")->name(), "Screen");
    EXPECT_EQ(rt.findPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(rt.findObjectOfType<Recorder>(), &r);
    phone.setActive(false);
    EXPECT_EQ(rt.findObjectOfType<Recorder>(), nullptr);

    FieldList fields;
    r.describe(fields);
    ASSERT_NE(fields.find("value"), nullptr);
    // The text is parsed and written straight into the component, as the next check shows. A word
    // that is a number only in part, such as "4x2", is refused.
    EXPECT_TRUE(fields.find("value")->set("42"));
    EXPECT_EQ(r.value, 42);
    EXPECT_FALSE(fields.find("value")->set("4x2"));
    // A string field is compared in its quoted form, so the quotes belong to the expected text.
    EXPECT_TRUE(fieldMatches(*fields.find("label"), "\"r\""));
}

TEST(TransformTest, WorldPlacementFollowsParentsAndEulerOrder) {
    Runtime rt;
    SceneObject& parent = rt.createObject("p");
    parent.transform().setPosition({0, 0, 5});
    parent.transform().setEulerAngles({0, 90, 0});
    SceneObject& child = parent.createChild("c");
    child.transform().setLocalPosition({0, 0, 1}); // one unit ahead of the parent
    // The yaw turns the offset (0,0,1) into (1,0,0); adding the parent's (0,0,5) gives (1,0,5).
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5); // yaw 90 turns forward (+z) into right (+x)
    EXPECT_NEAR(p.z, 5, 1e-5);

    // Euler angles apply z, then x, then y: pitch 90 points forward down.
    Vector3 f = Quaternion::euler(90, 0, 0) * Vector3::forward();
    EXPECT_NEAR(f.y, -1, 1e-5);
    // The pitch of 30 is well inside plus or minus 90, so these angles have one usual form and can
    // be expected back unchanged.
    Vector3 e = Quaternion::euler(30, 45, 60).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);

    // Re-parenting keeps the world placement.
    child.transform().setParent(nullptr);
    // Had the local position (0,0,1) been kept instead, x would now be 0.
    EXPECT_NEAR(child.transform().position().x, 1, 1e-5);
    // The bare name is a full path only for a root, so this also shows that the object has left
    // its parent.
    EXPECT_EQ(rt.findPath("c"), &child);
}

} // namespace
