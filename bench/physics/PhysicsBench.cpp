// Physics step and ray-cast cost on a map-sized scene: the player car (raycast vehicle),
// 50 static boxes and a 20,000-triangle ground mesh.
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleWheel.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;
using namespace vehicle;

namespace {

// A 100 x 100 grid of quads (20,000 triangles) over 400 x 400 units with gentle hills.
MeshPtr groundMesh() {
    // Builds 101 x 101 vertices row by row, so vertex (x, z) has index z * 101 + x. The triangle
    // loop below relies on that order.
    auto m = std::make_shared<Mesh>("Terrain");
    const int n = 100;
    const float size = 400, step = size / n;
    // Runs to n inclusive, because 100 quads in a row need 101 vertices.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            // Centres the grid on the origin: x = 0 gives -200 and x = 100 gives 200, in steps of
            // 4.
            float px = -size / 2 + x * step, pz = -size / 2 + z * step;
            m->positions.push_back({px, 0.5f * std::sin(px * 0.05f) * std::cos(pz * 0.05f), pz});
            m->uvs.push_back({x / float(n), z / float(n)});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The corners of one quad: for x = 0, z = 1 they are a = 101, b = 102, c = 202 and d =
            // 203.
            std::uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            // Both triangles are wound the same way, and the cross product of their edges points
            // up. Swapping two indices would turn that face over.
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct MapScene {
    Runtime rt;
    SceneObject* car = nullptr;

    MapScene() {
        SceneObject& ground = rt.createObject("Terrain");
        ground.addComponent<MeshCollider>().sharedMesh = groundMesh();
        for (int i = 0; i < 50; ++i) {
            SceneObject& o = rt.createObject("Building");
            // Ten columns 30 apart and five rows 60 apart: i = 37 is column 7, row 3, at x 60, z
            // 30. A centre height of 2 puts the base of the 4-high box at y 0.
            o.transform().setPosition({-150.0f + (i % 10) * 30, 2, -150.0f + (i / 10) * 60});
            o.addComponent<BoxCollider>().size = {8, 4, 8};
        }
        // The template is fully set up before it is instantiated, so the car starts with its mass,
        // body and wheels in place.
        SceneObject& tmpl = rt.createTemplate("Car");
        auto& rb = tmpl.addComponent<Rigidbody>();
        rb.mass = 1200;
        rb.centerOfMass = {0, 0.35f, 0};
        // Player input is off, so the throttle comes from the setThrottle call below.
        tmpl.addComponent<VehicleController>().readPlayerInput = false;
        SceneObject& body = tmpl.createChild("Body");
        body.transform().setLocalPosition({0, 0.9f, 0});
        body.addComponent<BoxCollider>().size = {1.8f, 0.8f, 4.2f};
        SceneObject& wc = tmpl.createChild("Wheel Colliders");
        // Paired by index with the names below, so keep both in the same order: entry 0 is
        // Wheel_BL, at negative x and negative z.
        const Vector3 mounts[4] = {
            {-0.8f, 0.6f, -1.35f}, {-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, -1.35f}};
        const char* names[4] = {"Wheel_BL", "Wheel_FL", "Wheel_FR", "Wheel_BR"};
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = wc.createChild(names[i]);
            w.transform().setLocalPosition(mounts[i]);
            w.addComponent<VehicleWheel>();
        }
        car = &rt.instantiate(tmpl, {0, 1, -100}, Quaternion::identity());
        car->getComponent<VehicleController>()->setThrottle(1);
        for (int i = 0; i < 120; ++i) // settled and driving
            rt.step(1.0f / 120);
    }
};

// One fixed step of the whole world: the car's controller and wheels, then the simulation.
void BM_PhysicsStep(benchmark::State& state) {
    MapScene s;
    // Stepping by the fixed time step keeps one frame equal to one physics step. The 1/120 s in
    // the label is plain text and must be edited by hand if that step changes.
    const float dt = s.rt.time().fixedDeltaTime;
    for (auto _ : state)
        s.rt.step(dt);
    state.SetLabel("1 frame = 1 fixed step (1/120 s)");
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// 1,000 downward rays spread over the ground mesh, with texture coordinates.
void BM_Raycast1000(benchmark::State& state) {
    MapScene s;
    PhysicsWorld& world = s.rt.service<PhysicsWorld>();
    int hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the hits of one set of 1,000 rays and not a
        // running total.
        hits = 0;
        for (int i = 0; i < 1000; ++i) {
            // Forty columns by 25 rows, from x -190 to 180.5 and z -190 to 172.4, which stays
            // inside the 400-unit ground. The rays start at y 50, above the hills and the 4-high
            // boxes.
            float x = -190.0f + (i % 40) * 9.5f, z = -190.0f + (i / 40) * 15.1f;
            RaycastHit hit;
            hits += world.raycast({x, 50, z}, {0, -1, 0}, hit) ? 1 : 0;
            benchmark::DoNotOptimize(hit.textureCoord);
        }
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
