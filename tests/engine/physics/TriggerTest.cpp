/*
 * Steps a physics world holding a trigger box and a moving object, and compares what the Recorder
 * on each side collected with an exact list. Objects are moved by writing their transform, so a
 * placement is followed by Runtime::step before the logs are read. An entry is "enter:" or "exit:"
 * plus the other object's name, and entries pile up over a test, so a comparison covers the whole
 * history of its scene.
 */
#include "PhysicsTestScene.h"
#include "engine/physics/CapsuleMover.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

// A kinematic box carried through a trigger zone by its transform.
struct TriggerScene {
    Runtime rt;
    SceneObject* zone = nullptr;
    SceneObject* mover = nullptr;
    Recorder* zoneLog = nullptr;
    Recorder* moverLog = nullptr;

    TriggerScene() {
        zone = &makeBox(rt, "Zone", {0, 0, 0}, {2, 2, 2}, true);
        zoneLog = &zone->addComponent<Recorder>();
        mover = &makeBox(rt, "Car", {-5, 0, 0}, {1, 1, 1});
        mover->addComponent<Rigidbody>().isKinematic = true;
        moverLog = &mover->addComponent<Recorder>();
    }
    // Writes the position once and then stays there for several steps, which gives a wrongly
    // repeated message the chance to show up.
    void moveTo(float x, int frames = 3) {
        mover->transform().setPosition({x, 0, 0});
        for (int i = 0; i < frames; ++i)
            rt.step(1.0f / 60);
    }
};

} // namespace

TEST(Trigger, EnterAndExitOnceEachOnBothObjects) {
    TriggerScene s;
    s.moveTo(-5);
    EXPECT_TRUE(s.zoneLog->log.empty());
    // At -1, 0 and 1 the car overlaps the zone, so these nine steps may add one enter in total; 5
    // and 6 are both outside and share one exit.
    s.moveTo(-1);
    s.moveTo(0);
    s.moveTo(1);
    s.moveTo(5);
    s.moveTo(6);
    EXPECT_EQ(s.zoneLog->log, (std::vector<std::string>{"enter:Car", "exit:Car"}));
    EXPECT_EQ(s.moverLog->log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST(Trigger, ExitWhenAColliderIsDisabledOrDestroyed) {
    {
        TriggerScene s;
        s.moveTo(0);
        // The exit is expected straight from this call, with no step between it and the check.
        s.mover->setActive(false);
        EXPECT_EQ(s.zoneLog->log, (std::vector<std::string>{"enter:Car", "exit:Car"}));
        s.moveTo(0);
        EXPECT_EQ(s.zoneLog->log.size(), 2u) << "nothing more while it is inactive";
        s.mover->setActive(true);
        s.moveTo(0);
        EXPECT_EQ(s.zoneLog->log.back(), "enter:Car") << "enters again when it comes back";
    }
    {
        TriggerScene s;
        s.moveTo(0);
        // From here on only zoneLog is read, because mover and moverLog belong to the destroyed
        // object.
        s.rt.destroy(*s.mover);
        s.rt.step(1.0f / 60);
        EXPECT_EQ(s.zoneLog->log, (std::vector<std::string>{"enter:Car", "exit:Car"}));
    }
}

TEST(Trigger, StaticPairsAndIgnoredLayersStayQuiet) {
    TriggerScene s;
    makeBox(s.rt, "Wall", {0.5f, 0, 0}, {1, 1, 1}); // static, inside the zone: no message
    s.mover->setLayer(8);
    // Set before the first step at 0, so the pair never gets to start an overlap.
    s.rt.service<PhysicsWorld>().ignoreLayerCollision(0, 8);
    s.moveTo(0);
    EXPECT_TRUE(s.zoneLog->log.empty());
    s.rt.service<PhysicsWorld>().ignoreLayerCollision(0, 8, false);
    // The car was inside already and crosses no border here, so the enter comes from the pair
    // being allowed again. The wall still adds nothing.
    s.moveTo(0.1f);
    EXPECT_EQ(s.zoneLog->log, (std::vector<std::string>{"enter:Car"}));
}

// A teleport, a restart at the spawn point or a script `place` sets the transform inside the
// zone: the next physics step gives the same enter (and, placed out again, exit) as driving
// or walking in would, for a walking capsule, a dynamic car and a kinematic box alike.
TEST(Trigger, PlacedInsideAndOutGiveEnterAndExitOnTheNextStep) {
    enum class Kind { Capsule, DynamicCar, KinematicBox };
    for (Kind kind : {Kind::Capsule, Kind::DynamicCar, Kind::KinematicBox}) {
        Runtime rt;
        SceneObject& zone = makeBox(rt, "Portal", {0, 20, 0}, {2, 2, 2}, true);
        auto& zoneLog = zone.addComponent<Recorder>();
        SceneObject& thing = rt.createObject("Player");
        thing.transform().setPosition({30, 20, 0});
        if (kind == Kind::Capsule) {
            auto& mover = thing.addComponent<CapsuleMover>();
            mover.radius = 0.3f;
            mover.height = 1.8f;
        } else {
            thing.addComponent<BoxCollider>().size = {1, 1, 1};
            auto& rb = thing.addComponent<Rigidbody>();
            rb.isKinematic = kind == Kind::KinematicBox;
            // Without this the dynamic car would fall away from y = 20 during the steps.
            rb.useGravity = false;
        }
        auto& thingLog = thing.addComponent<Recorder>();
        for (int i = 0; i < 3; ++i)
            rt.step(1.0f / 60);
        ASSERT_TRUE(zoneLog.log.empty()) << static_cast<int>(kind);

        thing.transform().setPosition({0, 20, 0});
        // A single step has to be enough, unlike the three that moveTo runs.
        rt.step(1.0f / 60);
        EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter:Player"}))
            << static_cast<int>(kind);
        EXPECT_EQ(thingLog.log, (std::vector<std::string>{"enter:Portal"}))
            << static_cast<int>(kind);
        for (int i = 0; i < 3; ++i)
            rt.step(1.0f / 60);
        EXPECT_EQ(zoneLog.log.size(), 1u) << "staying inside is quiet";

        thing.transform().setPosition({-30, 20, 0});
        rt.step(1.0f / 60);
        EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter:Player", "exit:Player"}))
            << static_cast<int>(kind);
    }
}
