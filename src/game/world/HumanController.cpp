/*
 * Moves a walking character and, in the garage, notes which car it stands at. inputVector.y
 * doubles as the vertical speed: it carries over from frame to frame in the air and starts again
 * from zero on the ground. Trigger events fill the static members that describe the chosen car,
 * and CarSpawn later reads SelectedCar as an index into its list. That works because carNames is
 * filled from the same list in the same order.
 */
#include "game/world/HumanController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/frame/SceneNames.h"
#include "game/world/CarSpawn.h"

namespace game {

using namespace engine;

void HumanController::CarNameDetecting() {
    SceneObject* spawnObj = CarSpawn_Obj.get();
    CarSpawn* spawn = spawnObj ? spawnObj->getComponent<CarSpawn>() : nullptr;
    for (int i = 0; i < 3; ++i) {
        SceneObject* car =
            spawn && i < static_cast<int>(spawn->Cars.size()) ? spawn->Cars[i].get() : nullptr;
        // A slot without a car gets an empty name, so carNames holds no leftovers from an earlier
        // call.
        carNames[i] = car ? car->name() : std::string();
    }
}

void HumanController::onStart() {
    SceneName = runtime().activeScene().name();
    _transform = &sceneObject();
    controller = sceneObject().getComponent<CapsuleMover>();
    if (Camera* cam = Camera::main())
        _mainCameraTransform = &cam->sceneObject();
    else
        _mainCameraTransform = runtime().findWithTag("MainCamera");
    CarNameDetecting();
    showCarButtons(false);
}

void HumanController::onUpdate() {
    CapsuleMover* mover = controller.get();
    if (!mover)
        return;
    Animator* animator = HumanAnimator.get();
    float dt = runtime().time().deltaTime();
    // Input is read only on the ground. In the air movementVector keeps its last value, so a jump
    // carries on in the direction it began.
    if (mover->isGrounded()) {
        Input& input = runtime().service<Input>();
        movementVector = Vector3::zero();
        inputVector = Vector3(input.getAxis("Horizontal"), 0, input.getAxis("Vertical"));
        if (animator)
            animator->setBool("IsGrounded", true);
        // The limit is on the squared length, so input shorter than about 0.03 counts as standing
        // still and the character keeps its facing.
        if (inputVector.sqrMagnitude() > 0.001f) {
            // Direction only, and not normalised: a camera pitched down gives less than full speed.
            Vector3 dir = inputVector;
            if (SceneObject* cam = _mainCameraTransform.get())
                dir = cam->transform().transformDirection(inputVector);
            // Dropping y keeps the walk level. With the camera pitched 60 degrees down, full
            // forward input leaves 0.5 here, which gives half speed and a Blend of 0.5.
            movementVector = Vector3(dir.x, 0, dir.z);
            if (SceneObject* self = _transform.get())
                self->transform().setForward(movementVector);
            movementVector = movementVector * speed;
        }
        // Speed must not be zero, or standing still would divide 0 by 0.
        if (animator)
            animator->setFloat("Blend", movementVector.magnitude() / speed);
        // The desktop's key for the Jump button (the key itself: the on-screen button already
        // asks for its jump when it is clicked).
        if (input.getKeyDown("space"))
            JumpBool = true;
        // The flag is shared by the class and cleared by the first grounded character that sees
        // it. A request made in the air by AllHumanJump waits for the landing, whereas the space
        // key is not read until then.
        if (JumpBool) {
            JumpBool = false;
            inputVector.y = jumpSpeed;
            if (animator)
                animator->setBool("IsGrounded", false);
        }
    }
    // This also runs on the ground, where y restarts at 0, so a standing character is pressed down
    // by gravity * dt each frame. Speed is multiplied by dt once more in the move to give a
    // distance.
    inputVector.y -= gravity * dt;
    mover->move((movementVector + Vector3(0, inputVector.y, 0)) * dt);
}

// The search is case-sensitive and matches anywhere in the name: "CarBody_2" counts, "body" does
// not.
bool HumanController::reactsTo(const Collider& other) const {
    return SceneName == scenes::Garage &&
           other.sceneObject().name().find("Body") != std::string::npos;
}

void HumanController::showCarButtons(bool shown) {
    if (SceneObject* b = SelectCar_Button.get())
        b->setActive(shown);
    if (SceneObject* b = Paint_Button.get())
        b->setActive(shown);
}

void HumanController::onTriggerEnter(Collider& other) {
    if (!reactsTo(other))
        return;
    if (auto* renderer = other.sceneObject().getComponent<MeshRenderer>())
        bodyMaterial = renderer->material(); // the renderer's own copy: paint touches this car only
    carBody_Obj = &other.sceneObject();
    // The name compared is that of the car's root, not of the body part that was touched. If no
    // name matches, SelectedCar keeps its earlier value.
    const std::string& carName = other.root().name();
    for (int i = 0; i < 3; ++i) // all three: when names repeat, the last match is the pick
        if (carName == carNames[i])
            SelectedCar = i;
    showCarButtons(true);
}

void HumanController::onTriggerExit(Collider& other) {
    if (!reactsTo(other))
        return;
    // SelectedCar is left alone, so the last car visited stays the pick after the character walks
    // away.
    bodyMaterial = nullptr;
    carBody_Obj = nullptr;
    showCarButtons(false);
}

void HumanController::describe(FieldList& f) {
    f.add("controller", controller);
    f.add("HumanAnimator", HumanAnimator);
    f.add("_mainCameraTransform", _mainCameraTransform);
    f.add("_transform", _transform);
    f.add("speed", speed);
    f.add("jumpSpeed", jumpSpeed);
    f.add("gravity", gravity);
    f.add("inputVector", inputVector);
    f.add("movementVector", movementVector);
    f.add("SceneName", SceneName);
    f.add("SelectCar_Button", SelectCar_Button);
    f.add("Paint_Button", Paint_Button);
    f.add("CarSpawn_Obj", CarSpawn_Obj);
    f.add("carNames", carNames);
}

// These are static members, shared by all characters, so they are listed apart from the fields of
// one instance.
void HumanController::describeClass(FieldList& f) {
    f.add("SelectedCar", SelectedCar);
    f.add("JumpBool", JumpBool);
    f.add("bodyMaterial", bodyMaterial);
    f.add("carBody_Obj", carBody_Obj);
}

static const engine::RegisterClassFields registered{"HumanController",
                                                    HumanController::describeClass};

} // namespace game
