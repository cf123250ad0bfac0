// The phone's lane game: a simulation frame with 40 pieces on the track, and a rendered frame
// of "City" at 1280 x 720 with the phone up and a game being played in it.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"
#include "game/minigame/Constants.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/SpawnManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

namespace mg = game::minigame;
constexpr float kDt = 1.0f / 60;

// False covers a missing object, an object without a Button and a click that was refused, so
// callers can test the result alone.
bool click(engine::Runtime& rt, const char* name) {
    engine::SceneObject* o = rt.findAnyByName(name);
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    return b && b->click();
}

// Advances simulated time in fixed steps, whatever the wall clock says. The count is truncated, so
// 0.51 s gives 30.6 and runs 30 steps.
void steps(engine::Runtime& rt, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
        rt.step(kDt);
}

// The members are destroyed in reverse order, so the runtime goes first and the preference scope
// outlives it.
struct World {
    engine::StoredPrefs::Scope prefs;
    engine::Runtime rt;
    World(engine::RenderMode mode, const char* scene) {
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        engine::Renderer::create(rt, {mode, 1280, 720});
        content::registerScenes(rt, game::Settings{});
        rt.loadSceneNow(scene);
        // One frame runs before callers start looking up and clicking buttons.
        rt.step(kDt);
    }
};

// Keeps 40 pieces falling down the four lanes above the cars: a piece that has fallen past
// y -4.5 goes back to the top, so none is caught, none ends the game and none leaves.
struct FullTrack {
    engine::Runtime& rt;
    engine::SceneObject& track;
    // Needs a scene that already holds "Obstacles" and a live spawner, since both are dereferenced
    // at once. Build it after the game has been started.
    explicit FullTrack(engine::Runtime& r) : rt(r), track(*r.findAnyByName("Obstacles")) {
        mg::SpawnManager& spawner = *mg::Managers::Spawner();
        // Stopped first, so the pieces placed below are the load being measured.
        spawner.StopSpawning();
        const std::array<float, 4> lanes{mg::Constants::LL, mg::Constants::LR, mg::Constants::RL,
                                         mg::Constants::RR};
        // Four lanes by ten rows, 1.5 apart: i = 0 starts at y 10.5 and i = 39 lands in lane 3 at
        // y -3, still above the wrap limit.
        for (int i = 0; i < 40; ++i) {
            const int lane = i % 4;
            // The first two lanes take red templates and the other two blue. As i % 2 follows the
            // lane's parity, each lane repeats one template, and both lists need at least two
            // entries.
            const auto& templates = lane < 2 ? spawner.red : spawner.blue;
            const float y = 10.5f - 1.5f * static_cast<float>(i / 4);
            rt.instantiate(
                *templates[static_cast<std::size_t>(i % 2)],
                {lanes[static_cast<std::size_t>(lane)] + mg::Constants::kTrackOffsetX, y, 0},
                engine::Quaternion::identity(), &track.transform());
        }
    }
    // The shift of 15 is ten rows times 1.5, so a piece at -4.6 returns to 10.4 and the row
    // spacing survives. Call it after each step: it lifts a piece by one lap only.
    void wrap() {
        for (const auto& o : track.children()) {
            engine::Vector3 p = o->transform().position();
            if (p.y < -4.5f)
                o->transform().setPosition({p.x, p.y + 15.0f, p.z});
        }
    }
};

void BM_LanoraFrameWith40Pieces(benchmark::State& state) {
    World w(engine::RenderMode::Null, "Lanora");
    steps(w.rt, 0.4f);
    if (!click(w.rt, "Continue")) {
        state.SkipWithError("no play button");
        return;
    }
    steps(w.rt, 0.5f);
    FullTrack track(w.rt);
    for (auto _ : state) {
        w.rt.step(kDt);
        track.wrap();
    }
    // These two counters show whether the run was valid: 40 pieces still on the track and the game
    // still active at the end.
    state.counters["pieces"] = static_cast<double>(track.track.children().size());
    state.counters["state_is_play"] =
        mg::Managers::Game() && mg::Managers::Game()->isGameActive ? 1 : 0;
}
BENCHMARK(BM_LanoraFrameWith40Pieces)->Unit(benchmark::kMicrosecond);

void BM_CityFrameWithLanoraInThePhone(benchmark::State& state) {
    World w(engine::RenderMode::Headless, "City");
    auto& renderer = w.rt.service<engine::Renderer>();
    // Checked before the phone is opened, as the rendered frame is the point of this benchmark.
    if (!renderer.hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    steps(w.rt, 0.5f);
    // Each click depends on the screen opened by the one before, so frames are run in between. The
    // results are kept and tested together once the sequence is over.
    const bool opened = click(w.rt, "PhoneButton");
    steps(w.rt, 1.5f);
    const bool home = click(w.rt, "OpenPhone");
    w.rt.step(kDt);
    const bool games = click(w.rt, "Games");
    steps(w.rt, 0.5f);
    const bool play = click(w.rt, "Continue");
    steps(w.rt, 1.0f);
    if (!(opened && home && games && play)) {
        state.SkipWithError("could not open the game in the phone");
        return;
    }
    for (auto _ : state) {
        w.rt.step(kDt);
        renderer.renderFrame();
        // Waits for the rendering inside the timed loop, so each pass pays for its own frame.
        renderer.finish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_CityFrameWithLanoraInThePhone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
