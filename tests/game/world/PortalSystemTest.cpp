/*
 * Builds a walled yard in code, taps points of it through the input service and drives a car into
 * a portal, checking placement, portal views and teleporting. A tap is projected from world to
 * screen, fed as a touch over two frames, and turned by PortalSystem into a red or blue portal on
 * the surface hit. The portals start inactive and are linked to each other, so a car entering one
 * can leave by the other only once both are out. Each case builds its own yard, so the placement
 * count starts afresh.
 */
#include "game/world/PortalSystem.h"
#include "game/world/Teleport.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

SceneObject& box(Runtime& rt, const char* name, Vector3 centre, Vector3 size) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

// A yard seen from the main camera: the floor, a wall ahead (facing the camera, normal -z),
// a wall on the left (normal +x), two portals with their trigger volumes and cameras, and a
// floating box-shaped "car" parked behind the camera until a case needs it.
struct PortalYard {
    Runtime rt;
    Camera* cam = nullptr;
    PortalSystem* portals = nullptr;
    SceneObject* red = nullptr;
    SceneObject* blue = nullptr;
    SceneObject* car = nullptr;
    Rigidbody* body = nullptr;

    PortalYard() {
        box(rt, "Floor", {0, -0.5f, 0}, {200, 1, 200});
        box(rt, "Wall", {0, 10, 10.5f}, {60, 20, 1});
        box(rt, "LeftWall", {-20.5f, 10, -10}, {1, 20, 40});
        SceneObject& camObj = rt.createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, 3, -20});
        cam = &camObj.addComponent<Camera>();
        portals = &camObj.addComponent<PortalSystem>();
        red = &makePortal("PortalRed", Color(1, 0, 0, 1));
        blue = &makePortal("PortalBlue", Color(0, 0, 1, 1));
        portals->portalRed = red;
        portals->portalBlue = blue;
        portals->portalRedCam =
            red->transform().find("Camera")->sceneObject().getComponent<Camera>();
        portals->portalBlueCam =
            blue->transform().find("Camera")->sceneObject().getComponent<Camera>();
        // The portals are still inactive here, so the search has to be told to include inactive
        // objects. The links wait until both portals exist because each needs the other.
        red->getComponentInChildren<Teleport>(true)->otherPortal = blue;
        blue->getComponentInChildren<Teleport>(true)->otherPortal = red;

        car = &rt.createObject("Car");
        car->setTag("PlayerCar");
        car->transform().setPosition({0, 2, -60}); // behind the camera
        body = &car->addComponent<Rigidbody>();
        // Without gravity the car stays at the height a case gives it and reaches the portal at
        // the speed it was set, which the exact exit speed check depends on.
        body->useGravity = false;
        body->mass = 1200;
        // Two colliders, as the game's cars have: each one enters a portal.
        SceneObject& carBody = car->createChild("Body");
        // The two noses are 2 and 1.9 units ahead of the centre, so the colliders can enter a
        // trigger at different moments. One passage must still count once: a boost for each would
        // give 20 instead of the expected 15.
        carBody.addComponent<BoxCollider>().size = {1.8f, 1, 4};
        carBody.addComponent<BoxCollider>().size = {1.6f, 0.4f, 3.8f};
        rt.step(kFrame);
    }

    SceneObject& makePortal(const char* name, Color view) {
        SceneObject& p = rt.createObject(name);
        p.transform().setPosition({0, -30, 0});
        SceneObject& triggerObj = p.createChild("Trigger");
        triggerObj.addComponent<Teleport>();
        auto& trigger = triggerObj.addComponent<BoxCollider>();
        trigger.isTrigger = true;
        // In the portal's own space the volume reaches from -0.15 to 1.35 along y. A placed portal
        // sits 0.15 off its surface, so the volume starts right at the surface and stands 1.35
        // units out from the portal.
        trigger.center = {0, 0.6f, 0};
        trigger.size = {5, 1.5f, 5};
        SceneObject& camObj = p.createChild("Camera");
        // A quarter turn about x puts the camera's view on the portal's y axis, the one that
        // placement lines up with the surface normal.
        camObj.transform().setLocalEulerAngles({-90, 0, 0});
        Camera& c = camObj.addComponent<Camera>();
        // Each view has its own background colour, so the colour found in the target texture tells
        // which camera drew and when.
        c.backgroundColor = view;
        c.targetTexture = std::make_shared<RenderTexture>(64, 64);
        // Kept disabled so that the camera does not draw by itself each frame; a new view then has
        // to come from PortalSystem.
        c.setEnabled(false);
        p.setActive(false);
        return p;
    }

    void tapAt(Vector2 screen) {
        // Press and release go into separate frames, so the system sees a whole tap. Each call
        // therefore also moves the scene on by two frames.
        rt.service<Input>().feedTouch(0, TouchPhase::Began, screen);
        rt.step(kFrame);
        rt.service<Input>().feedTouch(0, TouchPhase::Ended, screen);
        rt.step(kFrame);
    }
    void tapOn(Vector3 world) {
        // The tap meets whatever is nearest along the ray through this point, which need not be
        // the object the point was taken from.
        Vector3 p = cam->worldToScreenPoint(world);
        tapAt({p.x, p.y});
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            rt.step(kFrame);
    }
    Color view(const SceneObject& portal) const {
        return portal.transform()
            .find("Camera")
            ->sceneObject()
            .getComponent<Camera>()
            ->targetTexture->cpuColor;
    }
    void expectOn(const SceneObject& portal, Vector3 point, Vector3 normal) const {
        // A portal floats 0.15 off its surface: on the wall at z = 10 with normal -z it sits at z
        // = 9.85.
        EXPECT_LT(Vector3::distance(portal.transform().position(), point + normal * 0.15f), 1e-3f);
        EXPECT_LT(Vector3::distance(portal.transform().up(), normal), 1e-3f);
    }
};

// Both points lie on the faces turned to the yard: the wall's centre at z 10.5 less half its
// thickness gives 10, and the left wall's -20.5 plus 0.5 gives -20.
const Vector3 kOnWall{4, 3, 10}, kOnLeftWall{-20, 2, -5};

} // namespace

TEST(PortalSystem, TapsPlaceRedThenBlueThenMoveRedAgain) {
    PortalYard y;
    y.tapOn(kOnWall);
    EXPECT_TRUE(y.red->activeSelf());
    EXPECT_FALSE(y.blue->activeSelf());
    EXPECT_EQ(y.portals->creatingPortalCount, 1);
    y.expectOn(*y.red, kOnWall, {0, 0, -1});

    y.tapOn(kOnLeftWall);
    EXPECT_TRUE(y.blue->activeSelf());
    EXPECT_EQ(y.portals->creatingPortalCount, 2);
    y.expectOn(*y.blue, kOnLeftWall, {1, 0, 0});
    EXPECT_LT(Vector3::distance(y.portals->blueHitNormal, {1, 0, 0}), 1e-3f);

    const Vector3 onFloor{3, 0, -8};
    y.tapOn(onFloor);
    EXPECT_EQ(y.portals->creatingPortalCount, 3);
    y.expectOn(*y.red, onFloor, {0, 1, 0});
    y.expectOn(*y.blue, kOnLeftWall, {1, 0, 0});
}

TEST(PortalSystem, TapsThatPlaceNothing) {
    PortalYard y;
    y.tapOn(kOnWall);
    y.tapOn(kOnLeftWall);
    const Vector3 redAt = y.red->transform().position();
    const Vector3 blueAt = y.blue->transform().position();

    // On the car or on a portal: nothing moves and the count stays.
    y.car->transform().setPosition({-6, 2, 0});
    y.run(0.1f);
    y.tapOn({-6, 2, 0});
    EXPECT_EQ(y.portals->creatingPortalCount, 2);
    // Half a unit out from red is inside its trigger volume, so the ray meets the portal before
    // the wall behind it.
    y.tapOn(y.red->transform().position() + Vector3(0, 0, -0.5f));
    EXPECT_EQ(y.portals->creatingPortalCount, 2);
    EXPECT_EQ(y.red->transform().position(), redAt);

    // Over a button: no placement at all.
    SceneObject& canvas = ui::canvas(y.rt, "Canvas");
    ui::button(canvas, "Gas", "GAS", {.anchor = {0.5f, 0.5f}, .size = {400, 400}});
    y.tapAt({640, 360});
    EXPECT_EQ(y.portals->creatingPortalCount, 2);
    // The button has to be gone before the next tap, or it could swallow that one too and the
    // count would stay at 2.
    y.rt.destroy(canvas);
    y.rt.step(kFrame);

    // Into the sky: nothing moves, but the count goes on, so blue is next.
    y.tapAt({640, 715});
    EXPECT_EQ(y.portals->creatingPortalCount, 3);
    EXPECT_EQ(y.red->transform().position(), redAt);
    EXPECT_EQ(y.blue->transform().position(), blueAt);
}

TEST(PortalSystem, APortalViewIsTakenAtTheStartAndAtEachPlacementOnly) {
    PortalYard y;
    EXPECT_EQ(y.view(*y.red), Color(1, 0, 0, 1));
    EXPECT_EQ(y.view(*y.blue), Color(0, 0, 1, 1));
    auto& redCam = *y.portals->portalRedCam;
    auto& blueCam = *y.portals->portalBlueCam;
    // Changing the colours after the first views makes any later redraw visible: a stale texture
    // keeps the old colour.
    redCam.backgroundColor = Color(0, 1, 0, 1);
    blueCam.backgroundColor = Color(1, 1, 0, 1);
    y.run(0.5f);
    EXPECT_EQ(y.view(*y.red), Color(1, 0, 0, 1)); // not every frame
    y.tapOn(kOnWall);
    EXPECT_EQ(y.view(*y.red), Color(0, 1, 0, 1));
    EXPECT_EQ(y.view(*y.blue), Color(0, 0, 1, 1)); // only the placed portal's camera
}

TEST(PortalSystem, TheCarLeavesTheOtherPortalFiveFasterAndStopsSpinning) {
    PortalYard y;
    y.tapOn(kOnWall);
    y.tapOn(kOnLeftWall);
    y.car->transform().setPosition({4, 3, 0});
    y.body->setVelocity({0, 0, 10});
    y.body->setAngularVelocity({0, 0.5f, 0});
    // Eleven units out along blue's normal: from (-19.85, 2, -5) that is (-8.85, 2, -5).
    Vector3 exit = y.blue->transform().transformPoint({0, 11, 0});
    bool out = false;
    // The nose starts 6.5 units from the trigger and needs about 0.65 s at speed 10, well within
    // the 120 frames. At 15 units a second the car moves 0.25 a frame, so it cannot skip the
    // one-unit circle around the exit.
    for (int i = 0; i < 120 && !out; ++i) {
        y.rt.step(kFrame);
        out = Vector3::distance(y.car->transform().position(), exit) < 1.0f;
    }
    ASSERT_TRUE(out);
    EXPECT_NEAR(y.body->velocity().magnitude(), 15, 0.05f);
    EXPECT_LT(Vector3::distance(y.car->transform().forward(), {1, 0, 0}), 1e-3f);
    EXPECT_LT(Vector3::distance(y.body->velocity().normalized(), {1, 0, 0}), 1e-3f);
    // Four frames pass before the spin is checked, so it need not be gone in the very frame of the
    // exit.
    y.run(0.07f);
    EXPECT_LT(y.body->angularVelocity().magnitude(), 1e-4f);
}

TEST(PortalSystem, WithOnlyTheRedPortalOutDrivingIntoItDoesNothing) {
    PortalYard y;
    y.tapOn(kOnWall);
    y.car->transform().setPosition({4, 3, 0});
    y.body->setVelocity({0, 0, 10});
    y.run(1.0f);
    // Free flight would bring the centre to z = 10, but the wall stops the nose there, leaving the
    // centre near 8.
    EXPECT_GT(y.car->transform().position().z, 5); // at the wall, not carried anywhere
    EXPECT_NEAR(y.car->transform().position().x, 4, 0.5f);
}
