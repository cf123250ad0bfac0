/*
 * Steps small 2D scenes and checks who is told of a contact, how often, and where bodies end up.
 * Scenes are built with box2D, given a Rigidbody2D where something should fall or be driven by its
 * transform, then advanced in steps of 1/60 second. Components on the objects note the
 * onContact2DBegin calls, and the tests read those notes afterwards. A collider without a body
 * serves as static scenery.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {
// Adds no body, so the box stays static until the caller adds a Rigidbody2D. The position is the
// centre: a size of 1 reaches 0.5 each way.
SceneObject& box2D(Runtime& rt, const char* name, Vector2 pos, Vector2 size) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition({pos.x, pos.y, 0});
    o.addComponent<BoxCollider2D>().size = size;
    return o;
}

// Keeps the tag of the last collider that began touching it.
struct Tagger : Component {
    VQ_COMPONENT(Tagger)
    std::string tag;
    void onContact2DBegin(Collider2D& other) override { tag = other.tag(); }
};

// On a contact, counts it and destroys every object named "Piece" (a game-over clearing).
struct Clearer : Component {
    VQ_COMPONENT(Clearer)
    static inline int heard = 0;
    // The counter is static because the components that raise it are destroyed here, this one
    // included. The loop ends only because find stops returning an object once destroy was called
    // on it. It also goes on calling runtime() after its own object was destroyed, so destroy must
    // leave the component usable until the handler returns.
    void onContact2DBegin(Collider2D&) override {
        ++heard;
        for (SceneObject* o = runtime().find("Piece"); o; o = runtime().find("Piece"))
            runtime().destroy(*o);
    }
};

} // namespace

// Each piece overlaps its car from the start: the car's top is at 0.5 and the piece's bottom at 0.
// Whichever Clearer is called first destroys both pieces, and the other must still get its contact
// from that step.
TEST(Physics2D, AContactOfTheSameStepReachesAnObjectAnEarlierOneDestroyed) {
    Runtime rt;
    for (float x : {-3.0f, 3.0f}) {
        box2D(rt, "Car", {x, 0}, {1, 1}).setTag("CAR");
        SceneObject& piece = box2D(rt, "Piece", {x, 0.5f}, {1, 1});
        piece.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::Kinematic;
        piece.addComponent<Clearer>();
    }
    // The counter outlives a Runtime, so it is set back before the step that is measured.
    Clearer::heard = 0;
    rt.step(1.0f / 60);
    EXPECT_EQ(Clearer::heard, 2) << "both pieces began touching in the one step";
    EXPECT_EQ(rt.find("Piece"), nullptr);
    rt.step(1.0f / 60);
    EXPECT_EQ(Clearer::heard, 2) << "and nothing is heard once they are gone";
}

// Both sides are told, the floor too although it has no body, and three seconds of falling and
// resting give one message each. The rest height is the floor's half height plus the box's, 0.5 +
// 0.5 = 1.
TEST(Physics2D, FallingBoxTouchesTaggedBoxOnce) {
    Runtime rt;
    SceneObject& floor = box2D(rt, "EndLine", {0, 0}, {10, 1});
    floor.setTag("END");
    auto& floorLog = floor.addComponent<Recorder>();
    SceneObject& box = box2D(rt, "Obstacle", {0, 3}, {1, 1});
    box.addComponent<Rigidbody2D>();
    auto& boxLog = box.addComponent<Recorder>();
    for (int i = 0; i < 180; ++i)
        rt.step(1.0f / 60);
    EXPECT_EQ(floorLog.log, (std::vector<std::string>{"contact:Obstacle"}));
    EXPECT_EQ(boxLog.log, (std::vector<std::string>{"contact:EndLine"}));
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.05f) << "it rests on the floor";
}

// Two kinematic bodies must still report their contact. The obstacle moves 0.1 a step from y = 5
// to -6.9 and overlaps the car while their centres are less than 1 apart, about 20 steps, so it
// can't skip over the car between two steps.
TEST(Physics2D, TransformDrivenBodiesReportContactsWithoutPushing) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    car.setTag("CAR");
    car.addComponent<CircleCollider2D>().radius = 0.5f;
    car.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::Kinematic;
    auto& carLog = car.addComponent<Recorder>();
    SceneObject& obstacle = box2D(rt, "Obstacle", {0, 5}, {1, 1});
    obstacle.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::Kinematic;
    auto& tagger = obstacle.addComponent<Tagger>();
    // The obstacle falls by its transform, passes through the car and goes on.
    for (int i = 0; i < 120; ++i) {
        obstacle.transform().setPosition({0, 5 - i * 0.1f, 0});
        rt.step(1.0f / 60);
    }
    EXPECT_EQ(carLog.log, (std::vector<std::string>{"contact:Obstacle"}));
    EXPECT_EQ(tagger.tag, "CAR");
    EXPECT_NEAR(car.transform().position().y, 0.0f, 1e-6f) << "the car was not pushed";
}

// A static collider (no body) moved by game code, directly or by moving its parent, is met
// where it is now: a box dropped over its new place lands on it.
TEST(Physics2D, AStaticColliderMovedByGameCodeIsMetWhereItIsNow) {
    // The holder stays at the origin until it is moved, so both ways put the shelf at x = 10.
    for (bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "its parent moved" : "moved itself");
        Runtime rt;
        SceneObject& holder = rt.createObject("Holder");
        SceneObject& shelf = box2D(rt, "Shelf", {0, 0}, {2, 1});
        shelf.transform().setParent(&holder.transform());
        // This step lets the world take in the shelf at its old place first. Without it the test
        // would check only the first placement, not a later move.
        rt.step(1.0f / 60);
        if (byParent)
            holder.transform().setPosition({10, 0, 0});
        else
            shelf.transform().setPosition({10, 0, 0});
        // Falls from y = 3 and rests at 1, the shelf's top at 0.5 plus its own half height.
        // Nothing else in the scene could hold it up.
        SceneObject& box = box2D(rt, "Box", {10, 3}, {1, 1});
        box.addComponent<Rigidbody2D>();
        for (int i = 0; i < 120; ++i)
            rt.step(1.0f / 60);
        EXPECT_NEAR(box.transform().position().y, 1.0f, 0.05f) << "it rests on the shelf";
    }
}
