// Props that give way: a car at town speed knocks a lamp post, a bench or a cactus over and
// drives on a little slower; a tree trunk stops it as a wall would. A knocked prop settles
// and sleeps again; an untouched one sleeps where it stands, even on a slope.
#include "content/cars/CarFactory.h"
#include "content/worlds/Props.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace engine;
using namespace content;
using namespace content::worlds;

constexpr float kDt = 1.0f / 60;
constexpr float kSpeed = 80 / 3.6f; // m/s

struct Hit {
    float after = 0; // the car's speed a second after the hit
    float tilt = 0;  // how far the prop leans from upright then, degrees
    bool sleepsAgain = false;
};

using Place = std::function<SceneObject&(Scene&, Vector3)>;

/// The rally rolling at 80 km/h straight at a prop standing 10 m ahead (none: the same run
/// on an empty road, the speed the car would have had).
Hit driveInto(const Place& place) {
    Runtime rt;
    vehicle::VehicleSettings::reset();
    SceneObject& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {400, 1, 400};
    SceneObject* prop = place ? &place(rt.activeScene(), {0, 0, 10}) : nullptr;
    SceneObject& car =
        rt.instantiate(makeCarTemplate(rt, CarModel::Rally), {0, 0.3f, 0}, Quaternion{});
    auto* body = car.getComponent<Rigidbody>();
    for (int i = 0; i < 30; ++i) // settle on its wheels
        rt.step(kDt);
    body->setVelocity({0, 0, kSpeed});
    for (int i = 0; i < 90; ++i) // the nose reaches the prop after about a third of that
        rt.step(kDt);
    Hit h;
    h.after = body->velocity().magnitude();
    if (!prop)
        return h;
    h.tilt = Vector3::angle(prop->transform().up(), Vector3::up());
    for (int i = 0; i < 60 * 15 && !h.sleepsAgain; ++i) {
        rt.step(kDt);
        if (auto* rb = prop->getComponent<Rigidbody>())
            h.sleepsAgain = rb->isSleeping();
    }
    return h;
}

SceneObject& lamp(Scene& s, Vector3 at) {
    return props::looseStreetLamp(s, at, 0, nullptr);
}
SceneObject& bench(Scene& s, Vector3 at) { // met off-centre and at a slant, as on a path
    return props::looseBench(s, at + Vector3{0.4f, 0, 0}, 20, nullptr);
}
SceneObject& cactus(Scene& s, Vector3 at) {
    return props::looseCactus(s, at, 3.5f, 1, nullptr);
}
SceneObject& trunk(Scene& s, Vector3 at) {
    SceneObject& holder = s.create("PropColliders");
    props::Solids solids(holder);
    MeshBuilder leaves("Leaves"), trunks("Trunks");
    props::leafy(leaves, trunks, at, 8, Color::white(), 3, &solids);
    return holder;
}

} // namespace

TEST(LooseProps, ALightPropGivesWayAndSlowsTheCarALittleATrunkStopsIt) {
    struct Case {
        const char* what;
        Place place;
        bool givesWay;
    };
    const Case cases[] = {{"lamp post", lamp, true},
                          {"bench", bench, true},
                          {"cactus", cactus, true},
                          {"tree trunk", trunk, false}};
    const float free = driveInto(nullptr).after;
    ASSERT_GT(free, kSpeed * 0.85f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hit h = driveInto(c.place);
        if (c.givesWay) {
            EXPECT_GT(h.after, free * 0.75f) << "slowed a little, not stopped";
            EXPECT_LT(h.after, free * 0.99f) << "the hit is felt";
            EXPECT_GT(h.tilt, 45.0f) << "knocked over";
            EXPECT_TRUE(h.sleepsAgain) << "settled where it fell";
        } else {
            EXPECT_LT(h.after, free * 0.3f) << "stopped as by a wall";
        }
    }
}

TEST(LooseProps, AnUntouchedPropSleepsWhereItStandsEvenOnASlope) {
    Runtime rt;
    SceneObject& slope = rt.createObject("Slope");
    slope.transform().setRotation(Quaternion::euler(0, 0, 25));
    slope.addComponent<BoxCollider>().size = {40, 1, 40};
    SceneObject& c = cactus(rt.activeScene(), {0, 0.55f, 0});
    const Vector3 at = c.transform().position();
    for (int i = 0; i < 120; ++i)
        rt.step(kDt);
    EXPECT_TRUE(c.getComponent<Rigidbody>()->isSleeping());
    EXPECT_EQ(c.transform().position(), at);
}
