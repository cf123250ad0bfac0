#include "content/cars/DriverFigure.h"

#include "content/cars/SteeringWheelTurn.h"
#include "content/characters/CharacterFactory.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/world/Characters.h"
#include "game/world/EditorIK.h"

#include <cmath>

namespace content {

using namespace engine;

namespace {

// The feet rest on the pedals a little apart and nearer the seat than the pedal box's
// front, so the knees stay bent; the soles tilt back with the pedals.
constexpr float kPedalHalfSpread = 0.11f;
constexpr float kPedalSetBack = 0.3f;
constexpr float kPedalTiltDeg = -35;
// The close view stands this far out from the wheel, on the driver's side.
constexpr float kViewOut = 1.7f;

SceneObject& child(SceneObject& parent, const char* name, Vector3 local,
                   Quaternion rotation = Quaternion::identity()) {
    SceneObject& o = parent.createChild(name);
    o.transform().setLocalPosition(local);
    o.transform().setLocalRotation(rotation);
    return o;
}

SceneObject& find(SceneObject& root, const char* path) {
    Transform* t = root.transform().find(path);
    return t->sceneObject();
}

/// How far forward a figure whose hips are at `hips` (car space) must sit for its hand to
/// reach `grip` with the arm a little bent, once the IK pose leans its back into the seat
/// (the spine's fixed lean). 0 when it already reaches.
float reachShift(const CharacterLayout& l, Vector3 hips, const Transform& grip) {
    const Quaternion lean = Quaternion::euler(-24.09f, 0.04f, -0.095f);
    const Vector3 spine = hips + Vector3{0, l.spine, 0};
    const Vector3 shoulder =
        spine + lean * Vector3{-(l.shoulderX + l.armX), l.chest + l.shoulderY, 0};
    const Vector3 gripAt =
        grip.parent()->localPosition() + grip.parent()->localRotation() * grip.localPosition();
    const Vector3 d = gripAt - shoulder;
    const float reach = 0.92f * (l.upperArm + l.lowerArm);
    const float across = d.x * d.x + d.y * d.y;
    if (d.magnitude() <= reach || across >= reach * reach)
        return 0;
    return d.z - std::sqrt(reach * reach - across);
}

void seat(SceneObject& holder, const CharacterLook& look, SceneObject& car) {
    CharacterRig rig = makeSeatedCharacter(holder, look);
    SceneObject& figure = *rig.root;
    // A driver nobody sees (the cars behind the camera) is not posed: the seated pose and its
    // hands on the wheel are all it shows.
    rig.animator->cullWhenUnseen = true;
    figure.setActive(false); // the holder wakes the chosen one
    // Seated, the hips are one thigh (96 %) lower than standing, straight above the root.
    const CharacterLayout l = layoutOf(look);
    const Vector3 seatAt = find(car, "DriverSeat").transform().localPosition();
    const float seatedHips = l.hipsY - 0.96f * l.upperLeg;
    Vector3 at = seatAt - Vector3{0, seatedHips, 0};
    at.z += reachShift(l, at + Vector3{0, seatedHips, 0},
                       find(car, "SteeringWheel/LeftHandGrip").transform());
    figure.transform().setLocalPosition(at);

    auto& ik = figure.addComponent<game::EditorIK>();
    ik.enabledIK = true;
    ik.leftFootIKGoal = &find(car, "Pedals/LeftPedal");
    ik.rightFootIKGoal = &find(car, "Pedals/RightPedal");
    ik.leftHandIKGoal = &find(car, "SteeringWheel/LeftHandGrip");
    ik.rightHandIKGoal = &find(car, "SteeringWheel/RightHandGrip");
    ik.leftFootPositionWeight = ik.rightFootPositionWeight = 1;
    ik.leftHandPositionWeight = ik.rightHandPositionWeight = 1;
    ik.leftFootRotationWeight = ik.rightFootRotationWeight = 0.6f;
    ik.leftHandRotationWeight = ik.rightHandRotationWeight = 1;
    // The look target: straight ahead at eye height; the steering swings it a unit aside.
    const float eyes = l.hipsY - 0.96f * l.upperLeg + l.spine + l.chest + l.neck + l.headLift;
    ik.LookPos = &child(figure, "LookPos", {0, eyes, 4});
}

} // namespace

void addDriverFigures(SceneObject& carRoot) {
    Runtime::ActivationBatch batch(carRoot.runtime());
    SceneObject& pedals = find(carRoot, "Pedals");
    const Quaternion tilt = Quaternion::euler(kPedalTiltDeg, 0, 0);
    child(pedals, "LeftPedal", {-kPedalHalfSpread, 0, -kPedalSetBack}, tilt);
    child(pedals, "RightPedal", {kPedalHalfSpread, 0, -kPedalSetBack}, tilt);

    // The hands hold the rim with the fingers up round it, and turn with the wheel.
    for (const char* grip : {"SteeringWheel/LeftHandGrip", "SteeringWheel/RightHandGrip"})
        find(carRoot, grip).transform().setLocalRotation(Quaternion::euler(180, 0, 0));
    find(carRoot, "SteeringWheel").addComponent<SteeringWheelTurn>();

    SceneObject& holder = carRoot.createChild(kDriverHolderName);
    for (const CharacterLook& look : characterLooks())
        seat(holder, look, carRoot);
    holder.addComponent<game::Characters>();

    // A close view of the driver's hands from outside the driver's door.
    const Vector3 wheel = find(carRoot, "SteeringWheel").transform().localPosition();
    const Vector3 eye{-kViewOut, 0.3f, 0.45f}, at{0, -0.08f, -0.12f};
    SceneObject& view = child(carRoot, kDriverViewName, wheel + eye);
    view.transform().setLocalRotation(
        Quaternion::lookRotation((at - eye).normalized(), Vector3::up()));
    Camera& cam = view.addComponent<Camera>();
    cam.depth = 10;
    // The near plane passes between the door and the wheel: the door's side of the body is
    // cut away, the hands on the rim are not.
    cam.nearClipPlane = Vector3::distance(eye, at) - 0.42f;
    cam.fieldOfView = 40;
    view.setActive(false);
}

} // namespace content
