// Speed of the environments on headless llvmpipe: one rendered 1280x720 frame of each map
// seen from its spawn camera (ended with glFinish so the GPU work counts), and one game
// frame of physics with a car-sized body driving across the city at speed.
// VELQOR_WORLD_DUMP=folder writes world_<name>.png (spawn view) and world_<name>_top.png
// (overview) of each environment first, for a look.
#include "content/worlds/Worlds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace engine;

struct View {
    Vector3 position, euler;
};

// One environment to measure: build fills the given scene and returns the view from its spawn
// camera, while overview is a fixed view that only the dump uses.
struct Env {
    const char* name;
    std::function<View(Scene&)> build;
    View overview;
};

View fromPlaces(const content::WorldPlaces& p) {
    return {p.cameraPosition, p.cameraEuler};
}

// BM_WorldFrame picks an entry by its index, so the six entries here must match its DenseRange(0,
// 5). The names label the results and become part of the dumped file names.
const Env kEnvs[] = {
    {"City",
     [](Scene& s) { return fromPlaces(content::buildCityWorld(s)); },
     {{-60, 90, -230}, {28, 20, 0}}},
    {"Forest",
     [](Scene& s) { return fromPlaces(content::buildForestWorld(s)); },
     {{-60, 80, -230}, {24, 20, 0}}},
    {"Desert",
     [](Scene& s) { return fromPlaces(content::buildDesertWorld(s)); },
     {{-60, 80, -230}, {24, 20, 0}}},
    {"SnowyMountains",
     [](Scene& s) { return fromPlaces(content::buildSnowyMountainsWorld(s)); },
     {{-40, 70, -150}, {22, 15, 0}}},
    {"Garage",
     [](Scene& s) {
         auto g = content::buildGarageHall(s);
         return View{g.cameraPosition, g.cameraEuler};
     },
     {{0, 14, -22}, {35, 0, 0}}},
    {"Characters",
     [](Scene& s) {
         auto st = content::buildCharacterStage(s);
         return View{st.cameraPosition, st.cameraEuler};
     },
     {{5, 4, -7}, {20, -30, 0}}},
};

// A runtime holding one built environment, a headless renderer and a camera at the spawn view. The
// renderer and camera pointers refer to objects made through rt, so they must not be used after
// this struct is gone.
struct WorldScene {
    Runtime rt;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    View spawnView;

    explicit WorldScene(const Env& env) {
        log::setConsoleEnabled(false);
        renderer = &Renderer::create(rt, {RenderMode::Headless, 1280, 720});
        {
            // The braces end the batch before the first step below, so the world and its camera
            // are complete by then.
            Runtime::ActivationBatch batch(rt);
            spawnView = env.build(rt.activeScene());
            SceneObject& cam = rt.createObject("Main Camera");
            cam.setTag("MainCamera");
            camera = &cam.addComponent<Camera>();
            camera->clearFlags = CameraClearFlags::Sky;
            camera->farClipPlane = 1000;
            look(spawnView);
        }
        rt.step(1.0f / 60);
    }
    // Needs the camera component to exist already, which is why the constructor calls it last in
    // the batch.
    void look(const View& v) {
        camera->transform().setPosition(v.position);
        camera->transform().setEulerAngles(v.euler);
    }
};

void dumpAll() {
    const char* dir = std::getenv("VELQOR_WORLD_DUMP");
    // Without the variable nothing is built, so an ordinary run pays nothing for the dump.
    if (!dir)
        return;
    for (const Env& env : kEnvs) {
        WorldScene s(env);
        // A missing GPU ends the whole dump and not just this environment, since the others need
        // one too.
        if (!s.renderer->hasGpu())
            return;
        for (int i = 0; i < 180; ++i) // let the snow fall in
            s.rt.step(1.0f / 30);
        s.renderer->renderFrame();
        s.renderer->screenshot(std::string(dir) + "/world_" + env.name + ".png");
        // Only the camera moves between the two pictures. The runtime is not stepped, so both show
        // the same moment, 180 / 30 = 6 s into the game.
        s.look(env.overview);
        s.renderer->renderFrame();
        s.renderer->screenshot(std::string(dir) + "/world_" + env.name + "_top.png");
    }
}

void BM_WorldFrame(benchmark::State& state) {
    const Env& env = kEnvs[state.range(0)];
    state.SetLabel(env.name);
    WorldScene s(env);
    if (!s.renderer->hasGpu()) {
        state.SkipWithError("no headless GL ES context");
        return;
    }
    // One frame is drawn and finished before timing, to keep the cost of first use out of the
    // loop. The loop never steps the runtime, so it times the drawing of a world that stands
    // still.
    s.renderer->renderFrame();
    s.renderer->finish();
    for (auto _ : state) {
        s.renderer->renderFrame();
        s.renderer->finish();
    }
    state.counters["drawCalls"] = s.renderer->stats().drawCalls;
    double vertices = 0, triangles = 0;
    // Sums over every mesh renderer in the scene, whether or not the camera sees it, and counts a
    // mesh again for each renderer that shares it. These are totals for the scene's size, unlike
    // drawCalls, which comes from the renderer's own statistics.
    for (auto& r : s.rt.activeScene().roots())
        for (MeshRenderer* m : r->getComponentsInChildren<MeshRenderer>())
            if (m->mesh) {
                vertices += static_cast<double>(m->mesh->vertexCount());
                triangles += static_cast<double>(m->mesh->triangleCount());
            }
    state.counters["vertices"] = vertices;
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_WorldFrame)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

/// A 1.5 t box on the city's streets pushed along at about 25 m/s: one 60 Hz frame of the
/// runtime (two 120 Hz physics steps plus the hooks), the renderer left out.
void BM_CityPhysicsFrame(benchmark::State& state) {
    Runtime rt;
    log::setConsoleEnabled(false);
    {
        Runtime::ActivationBatch batch(rt);
        content::buildCityWorld(rt.activeScene());
    }
    SceneObject& car = rt.createObject("Car");
    car.transform().setPosition({0, 1.0f, -150});
    auto& box = car.addComponent<BoxCollider>();
    box.size = {1.8f, 1.2f, 4.2f};
    auto& body = car.addComponent<Rigidbody>();
    body.mass = 1500;
    // The first step after building stays outside the timing.
    rt.step(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        // The test is true at frame 0 and then at 600, 1200 and so on. At 25 m/s a lap covers
        // about 250 m, from z = -150 to about z = 100.
        if (frame++ % 600 == 0) { // back to the start every 10 s of game time
            car.transform().setPosition({0, 1.0f, -150});
            car.transform().setRotation(Quaternion::identity());
        }
        // Setting the speed anew each frame keeps friction and bumps from slowing the car. The
        // vertical part is carried over, so gravity still acts on it.
        body.setVelocity({0, body.velocity().y, 25});
        rt.step(1.0f / 60);
    }
}
BENCHMARK(BM_CityPhysicsFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Runs before the benchmark flags are parsed, so the pictures are written whatever benchmarks
    // the flags select. This call is why the file has its own main instead of BENCHMARK_MAIN.
    dumpAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
