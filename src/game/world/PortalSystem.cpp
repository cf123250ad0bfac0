/*
 * Turns new touches into portal placements and moves the car from one portal to the other.
 * Placement runs from onUpdate through CreatePortal to PortalCalculatePosRot, with
 * creatingPortalCount deciding whose turn it is. Each placement also stores the surface normal of
 * its portal. Teleport later calls CalculateCarTransforms, whose routine uses that stored normal
 * to aim the car, so a portal has to be placed before it can serve as an exit.
 */
#include "game/world/PortalSystem.h"

#include "game/frame/Achievements.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiService.h"

namespace game {

using namespace engine;

namespace {

bool isPortalName(const std::string& name) {
    return name == "PortalRed" || name == "PortalBlue";
}

void renderOnce(const Ref<Camera>& cam) {
    if (Camera* c = cam.get())
        c->render();
}

} // namespace

// Calls fn for each touch that began this frame and is not over the UI. Without an input service
// there is nothing to visit; without a UI service no touch counts as covered.
template <class Fn> void PortalSystem::forEachNewTouch(Fn fn) {
    Runtime& rt = runtime();
    const Input* input = rt.findService<Input>();
    if (!input)
        return;
    const UiService* ui = rt.findService<UiService>();
    for (const Touch& t : input->touches())
        if (t.phase == TouchPhase::Began && !(ui && ui->isPointerOverUi(t.fingerId)))
            fn(t);
}

void PortalSystem::onStart() {
    PlayerCar = runtime().findWithTag("PlayerCar");
    SceneObject* car = PlayerCar.get();
    CarRigidbody = car ? car->getComponent<Rigidbody>() : nullptr;
    renderOnce(portalBlueCam);
    renderOnce(portalRedCam);
}

void PortalSystem::onUpdate() {
    forEachNewTouch([this](const Touch&) { CreatePortal(); });
}

void PortalSystem::CreatePortal() {
    // The count is copied because PortalCalculatePosRot may lower the member, while this call must
    // keep to one portal throughout.
    const int n = creatingPortalCount;
    if (n == 0 && portalRed)
        portalRed->setActive(true);
    else if (n == 1 && portalBlue)
        portalBlue->setActive(true);
    // Even counts place red and odd counts blue: 0 red, 1 blue, 2 red again. Only counts 0 and 1
    // have to activate a portal; later ones move it.
    const bool red = n % 2 == 0;
    SceneObject* target = red ? portalRed.get() : portalBlue.get();
    if (!target)
        return;
    PortalCalculatePosRot(*target);
    ++creatingPortalCount;
    // Has to follow the placement, since this camera is not rendered again until its portal is
    // next placed.
    renderOnce(red ? portalRedCam : portalBlueCam);
}

void PortalSystem::PortalCalculatePosRot(SceneObject& portal) {
    Camera* cam = Camera::main();
    if (!cam)
        return;
    PhysicsWorld& physics = runtime().service<PhysicsWorld>();
    Ref<SceneObject> portalRef(&portal);
    bool rejected = false;
    // Goes through the new touches itself instead of receiving one, so with several accepted taps
    // in a frame the last one that hits a surface sets the final place.
    forEachNewTouch([&](const Touch& t) {
        SceneObject* p = portalRef.get();
        if (rejected || !p)
            return;
        RaycastHit hit;
        if (!physics.raycast(cam->screenPointToRay(t.position), hit))
            return;
        SceneObject& hitObject = hit.collider->object();
        const SceneObject* parent = hitObject.parent();
        // The car is recognised by its root's tag, so a hit on any part of it counts. A portal is
        // recognised by the name of the hit object's parent, as the colliders sit on its children.
        if (hitObject.root().tag() == "PlayerCar" || (parent && isPortalName(parent->name()))) {
            // Cancelled by the count that follows: the same portal is the target next time.
            --creatingPortalCount;
            // Ends the pass for the remaining touches, so the count drops at most once. At count 2
            // a rejected tap gives 1, and CreatePortal's increment brings it back to 2; a second
            // decrement would hand the turn to the other portal.
            rejected = true;
            return;
        }
        Transform& tr = p->transform();
        tr.setPosition(hit.point + hit.normal * kSurfaceOffset);
        tr.setRotation(Quaternion::lookRotation(-hit.normal, Vector3::up()));
        // Turns the portal's local up axis onto the surface's normal.
        tr.setEulerAngles(tr.eulerAngles() + Vector3(-90, 0, 0));
        (p->name() == "PortalRed" ? redHitNormal : blueHitNormal) = hit.normal;
    });
}

void PortalSystem::CalculateCarTransforms(SceneObject& PortalType) {
    // Stays true from the move until the spin has been stopped, so touches from the car's other
    // colliders cannot move it twice.
    if (carrying_)
        return;
    startRoutine(carryCar(Ref<SceneObject>(&PortalType)));
}

Routine PortalSystem::carryCar(Ref<SceneObject> portal) {
    SceneObject* exit = portal.get();
    SceneObject* car = PlayerCar.get();
    Rigidbody* body = CarRigidbody.get();
    if (!exit || !car || !body)
        co_return;
    // Set only after the null checks, because an early exit above would otherwise leave it true
    // and block later carries.
    carrying_ = true;
    const Vector3 n = exit->name() == "PortalRed" ? redHitNormal : blueHitNormal;
    // Only the speed survives the trip, not the direction: a car entering at 20 leaves at 25 along
    // the exit's normal.
    const float s = body->velocity().magnitude();
    car->transform().setPosition(exit->transform().transformPoint(kExitPoint));
    Achievements::Earn("PortalTravel");
    car->transform().setRotation(Quaternion::lookRotation(n, Vector3::up()));
    // Depends on the rotation set just before, which makes forward point out of the exit surface.
    body->setVelocity(car->transform().forward() * (s + kExitSpeedGain));
    co_await WaitSeconds{kSpinStopDelay};
    // The body is fetched again because it may have been destroyed during the wait.
    if (Rigidbody* b = CarRigidbody.get())
        b->setAngularVelocity(Vector3::zero());
    carrying_ = false;
}

void PortalSystem::describe(FieldList& f) {
    f.add("portalRed", portalRed);
    f.add("portalBlue", portalBlue);
    f.add("portalRedCam", portalRedCam);
    f.add("portalBlueCam", portalBlueCam);
    f.add("PlayerCar", PlayerCar);
    f.add("CarRigidbody", CarRigidbody);
    f.add("creatingPortalCount", creatingPortalCount);
    f.add("redHitNormal", redHitNormal);
    f.add("blueHitNormal", blueHitNormal);
}

} // namespace game
