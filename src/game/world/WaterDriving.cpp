/*
 * Switches three driving assists between fixed water values and the values the car started with.
 * onStart must run first, since it finds the wheels and controller and saves the originals that
 * onUpdate restores. The water state is shared with the wheels through one class-wide flag.
 * Because the assists are rewritten every frame, a change made to them elsewhere lasts only until
 * the next update.
 */
#include "game/world/WaterDriving.h"

#include "engine/core/Runtime.h"
#include "vehicle/VehicleController.h"

namespace game {

using namespace engine;

static const RegisterClassFields registered{"WaterDriving", WaterDriving::describeClass};
using vehicle::VehicleController;
using vehicle::VehicleWheel;

namespace {

// Returns null both when the path does not exist and when the object there has no wheel component.
VehicleWheel* wheelAt(SceneObject& car, std::string_view path) {
    Transform* t = car.transform().find(path);
    return t ? t->sceneObject().getComponent<VehicleWheel>() : nullptr;
}

} // namespace

void WaterDriving::AttachWheelVariables() {
    SceneObject* car = runtime().findWithTag("PlayerCar");
    if (!car)
        return;
    _wheelCollider_BL = wheelAt(*car, "Wheel Colliders/Wheel_BL");
    _wheelCollider_FL = wheelAt(*car, "Wheel Colliders/Wheel_FL");
    _wheelCollider_FR = wheelAt(*car, "Wheel Colliders/Wheel_FR");
    _wheelCollider_BR = wheelAt(*car, "Wheel Colliders/Wheel_BR");
}

void WaterDriving::onStart() {
    AttachWheelVariables();
    SceneObject* car = runtime().findWithTag("PlayerCar");
    carController = car ? car->getComponent<VehicleController>() : nullptr;
    // The originals are saved before the first onUpdate can overwrite them. Without a controller
    // they stay 0, but then nothing writes them back either.
    if (VehicleController* c = carController.get()) {
        _orgSteerHelperAngular = c->steerHelperAngular;
        _orgSteerHelperLinear = c->steerHelperLinear;
        _orgTractionHelper = c->tractionHelper;
    }
}

bool WaterDriving::allWheelsInWater() const {
    for (const Ref<VehicleWheel>* w :
         {&_wheelCollider_BL, &_wheelCollider_FL, &_wheelCollider_BR, &_wheelCollider_FR}) {
        const VehicleWheel* wheel = w->get();
        // A wheel that was not found counts as dry, so a car lacking one of the four never enters
        // the water state. One dry wheel is likewise enough to leave it.
        if (!wheel || !wheel->isWheelinWater)
            return false;
    }
    return true;
}

void WaterDriving::onUpdate() {
    VehicleController* c = carController.get();
    if (allWheelsInWater()) {
        // The flag is set even without a controller, because the wheels read it on their own.
        isCarinWater = true;
        if (c) {
            c->steerHelperLinear = kWaterSteerHelperLinear;
            c->steerHelperAngular = kWaterSteerHelperAngular;
            c->tractionHelper = kWaterTractionHelper;
        }
    } else {
        isCarinWater = false;
        if (c) {
            // Runs on every dry frame, not just on leaving the water, so no record of the previous
            // state is needed.
            c->steerHelperLinear = _orgSteerHelperLinear;
            c->steerHelperAngular = _orgSteerHelperAngular;
            c->tractionHelper = _orgTractionHelper;
        }
    }
}

void WaterDriving::onDestroy() {
    // The flag is class-wide and outlives this component; left true, it would make the wheels of
    // the next car start as if in water.
    isCarinWater = false;
}

void WaterDriving::describe(FieldList& f) {
    f.add("_wheelCollider_BL", _wheelCollider_BL);
    f.add("_wheelCollider_FL", _wheelCollider_FL);
    f.add("_wheelCollider_FR", _wheelCollider_FR);
    f.add("_wheelCollider_BR", _wheelCollider_BR);
    f.add("carController", carController);
    f.add("_orgSteerHelperLinear", _orgSteerHelperLinear);
    f.add("_orgSteerHelperAngular", _orgSteerHelperAngular);
    f.add("_orgTractionHelper", _orgTractionHelper);
}

void WaterDriving::describeClass(FieldList& f) {
    f.add("isCarinWater", isCarinWater);
}

} // namespace game
