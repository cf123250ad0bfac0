// Crashing into a wall at full speed: every car the spawn point can hand out stops at the
// wall's face, whatever speed it reached, and never ends partly inside it.
#include "content/cars/CarFactory.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace content;
using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

struct Crash {
    float speed = 0;       // at the wall, m/s
    float deepest = 0;     // how far the car's nose went past the wall's face, metres
    float endPastFace = 0; // where the nose ended, past the face
};

/// Full gas on a wide plain until the car no longer gains speed, then a wall `thickness`
/// deep across its path a few metres ahead; gas held for two more seconds.
Crash crash(Runtime& rt, SceneObject& templ, float thickness) {
    SceneObject& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {6000, 1, 6000};
    SceneObject& car = rt.instantiate(templ, {0, 0.3f, -2800}, Quaternion{});
    const Transform& bodyT = car.transform().find("Body")->sceneObject().transform();
    const auto& points = bodyT.sceneObject().getComponent<MeshCollider>()->sharedMesh->positions;
    auto nose = [&] { // the body's furthest point along the road
        float z = -1e9f;
        for (const Vector3& p : points)
            z = std::max(z, bodyT.transformPoint(p).z);
        return z;
    };
    auto* body = car.getComponent<Rigidbody>();
    Input& in = rt.service<Input>();
    in.setButtonHeld("Gas", true);
    float last = -1;
    for (int i = 0; i < 60 * 40; ++i) { // up to 40 s, checked every three seconds
        rt.step(kDt);
        if (i % 180 == 179) {
            const float v = body->velocity().magnitude();
            if (v < last + 0.1f)
                break;
            last = v;
        }
    }
    Crash c;
    c.speed = body->velocity().magnitude();
    const float face = nose() + 6;
    SceneObject& wall = rt.createObject("Wall");
    auto& box = wall.addComponent<BoxCollider>();
    box.center = {car.transform().position().x, 10, face + thickness * 0.5f};
    box.size = {60, 20, thickness};
    c.deepest = -100;
    for (int i = 0; i < 120; ++i) {
        rt.step(kDt);
        c.deepest = std::max(c.deepest, nose() - face);
    }
    c.endPastFace = nose() - face;
    return c;
}

} // namespace

TEST(CarAgainstAWall, EveryCarStopsAtTheFaceAtItsTopSpeed) {
    for (float thickness : {4.0f, 0.4f}) { // the boundary wall, a thin garden wall
        Runtime probe;
        const std::size_t n = makeCarTemplates(probe).size();
        for (std::size_t k = 0; k < n; ++k) {
            Runtime rt;
            vehicle::VehicleSettings::reset();
            SceneObject& templ = *makeCarTemplates(rt)[k];
            SCOPED_TRACE(::testing::Message() << templ.name() << ", wall " << thickness << " m");
            const Crash c = crash(rt, templ, thickness);
            EXPECT_GT(c.speed, 25.0f) << "it reached a real top speed";
            EXPECT_LT(c.deepest, 0.3f) << "at " << c.speed * 3.6f << " km/h";
            EXPECT_LT(c.endPastFace, 0.1f);
        }
    }
}
