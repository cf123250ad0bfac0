// A car template as content builds one (root with Rigidbody and VehicleController, a box
// body, four wheels under "Wheel Colliders" with their models), a flat road, and frame helpers.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/VehicleWheel.h"

#include <cmath>

namespace vehicle_test {

using namespace engine;
using namespace vehicle;

constexpr float kFrame = 1.0f / 60;
// This order is the wheel index used throughout: 0 and 3 are the rear wheels, 1 and 2 the front, 0
// and 1 the left side.
inline const char* const kWheelPaths[4] = {"Wheel Colliders/Wheel_BL", "Wheel Colliders/Wheel_FL",
                                           "Wheel Colliders/Wheel_FR", "Wheel Colliders/Wheel_BR"};

// Returns a template, which Drive instantiates to get the car it steps. The wheel names created
// here must match kWheelPaths, since Drive::wheel looks them up by path.
inline SceneObject& makeCarTemplate(Runtime& rt) {
    SceneObject& car = rt.createTemplate("TestCar");
    car.setTag("PlayerCar");
    auto& rb = car.addComponent<Rigidbody>();
    rb.mass = 1200;
    rb.centerOfMass = {0, 0.35f, 0};
    car.addComponent<VehicleController>();
    SceneObject& body = car.createChild("Body");
    body.transform().setLocalPosition({0, 0.9f, 0});
    // Centred at 0.9 and 0.8 high, the box spans 0.5 to 1.3 above the car's origin and reaches 2.1
    // m ahead and behind.
    body.addComponent<BoxCollider>().size = {1.8f, 0.8f, 4.2f};
    SceneObject& colliders = car.createChild("Wheel Colliders");
    SceneObject& models = car.createChild("Wheel Models");
    const struct {
        const char* name;
        Vector3 pos;
    } wheels[4] = {{"Wheel_BL", {-0.8f, 0.6f, -1.35f}},
                   {"Wheel_FL", {-0.8f, 0.6f, 1.35f}},
                   {"Wheel_FR", {0.8f, 0.6f, 1.35f}},
                   {"Wheel_BR", {0.8f, 0.6f, -1.35f}}};
    for (auto& w : wheels) {
        SceneObject& mount = colliders.createChild(w.name);
        mount.transform().setLocalPosition(w.pos);
        SceneObject& model = models.createChild(w.name);
        model.transform().setLocalPosition(w.pos);
        // Mount and model share a name and a starting position but have different parents, so the
        // wheel needs this explicit link to its model.
        mount.addComponent<VehicleWheel>().wheelModel.reset(&model);
    }
    return car;
}

// The slab is 1 thick and centred at -0.5, which puts its top surface at y = 0.
inline SceneObject& makeRoad(Runtime& rt, const char* name = "Ground") {
    SceneObject& g = rt.createObject(name);
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {2000, 1, 2000};
    return g;
}

/// A fresh runtime with a road and one car at the origin, settled on its wheels.
struct Drive {
    // Declared first and so destroyed last, as the pointers below refer to objects created in it.
    Runtime rt;
    SceneObject* car = nullptr;
    VehicleController* controller = nullptr;
    Rigidbody* rb = nullptr;

    // Pass false to get the car before any frame has run, for tests that change settings or add
    // components first.
    explicit Drive(bool settle = true) {
        // Settings and wheel rules are shared between cars, so both are cleared before this one is
        // built, and the rules again in the destructor, to keep one test from affecting the next.
        VehicleSettings::reset();
        VehicleWheel::clearRules();
        makeRoad(rt);
        SceneObject& tmpl = makeCarTemplate(rt);
        // Starts 0.3 above the road, so it needs some frames to drop and come to rest on its
        // suspension.
        car = &rt.instantiate(tmpl, {0, 0.3f, 0}, Quaternion::identity());
        controller = car->getComponent<VehicleController>();
        rb = car->getComponent<Rigidbody>();
        if (settle)
            run(1.5f);
    }
    ~Drive() { VehicleWheel::clearRules(); }
    Input& input() { return rt.service<Input>(); }
    void run(float seconds) {
        // Rounds to the nearest whole frame, since a quotient just under 90 for 1.5 s would be cut
        // to 89; times below half a frame run nothing.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            rt.step(kFrame);
    }
    VehicleWheel& wheel(int i) {
        return *car->transform().find(kWheelPaths[i])->sceneObject().getComponent<VehicleWheel>();
    }
    Vector3 pos() const { return car->transform().position(); }
    float yaw() const { return car->transform().eulerAngles().y; }
    /// How far the body slides: the angle between its velocity and its heading, degrees.
    float slipAngle() const {
        Vector3 v = rb->velocity();
        float side = Vector3::dot(v, car->transform().right());
        float ahead = Vector3::dot(v, car->transform().forward());
        // The absolute value of ahead makes straight reversing read as 0 degrees rather than 180,
        // so the result stays within 0 to 90. A velocity of 1 sideways and 1 forwards or backwards
        // gives 45.
        return std::fabs(std::atan2(side, std::fabs(ahead))) * kRad2Deg;
    }
};

} // namespace vehicle_test
