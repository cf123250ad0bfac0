// The garage with its games panel open on a huge games list: 6,000 entries (about 750 KB,
// under the 1 MiB a list may have), each with its own icon address on a loopback server,
// against the studio's own four. Twelve seconds of game time (720 frames) are stepped and
// rendered from the opening of the panel; the counters give the game step's median and
// slowest wall time (what the list costs the game), the whole frame's with rendering (all
// frames, and those with an icon download in flight), how many icons were asked for, at most
// how many at once, and the buttons made.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Png.h"
#include "engine/io/StoredPrefs.h"
#include "engine/net/WebService.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60;

std::string hugeList(int port, int entries) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Oyunlar>\n";
    for (int i = 0; i < entries; ++i)
        s += "<Oyun isim=\"Game " + std::to_string(i) + "\"><IconAdres>" + base + "/icons/" +
             std::to_string(i) + ".png</IconAdres><OyunAdres>market://details?id=g" +
             std::to_string(i) + "</OyunAdres><ReklamSikligi>2</ReklamSikligi></Oyun>\n";
    s += "<SonOyun><IconAdres>" + base +
         "/icons/last.png</IconAdres><OyunAdres>market://last"
         "</OyunAdres></SonOyun>\n</Oyunlar>\n";
    return s;
}

std::string smallPng() {
    engine::PngImage img{64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 200)};
    auto bytes = engine::png::encode(img).value();
    return std::string(bytes.begin(), bytes.end());
}

struct HugeListServer {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::string list, icon = smallPng();
    std::atomic<int> icons{0}, inFlight{0}, mostInFlight{0};

    explicit HugeListServer(int entries) {
        port = http.bind_to_any_port("127.0.0.1");
        list = hugeList(port, entries);
        http.Get("/Oyunlar.xml", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(list, "application/xml");
        });
        http.Get(R"(/icons/(\w+)\.png)", [this](const httplib::Request&, httplib::Response& res) {
            ++icons;
            int now = ++inFlight;
            for (int seen = mostInFlight; now > seen;)
                mostInFlight.compare_exchange_weak(seen, now);
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a near server
            res.set_content(icon, "image/png");
            --inFlight;
        });
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HugeListServer() {
        http.stop();
        thread.join();
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_GarageFrameWithAHugeGamesList(benchmark::State& state) {
    HugeListServer server(static_cast<int>(state.range(0)));
    engine::log::setConsoleEnabled(false);
    engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
    std::vector<double> all, downloading, steps;
    double buttons = 0, slowest = 0;
    int slowestFrame = -1;
    for (auto _ : state) {
        engine::StoredPrefs::Scope prefs;
        engine::Runtime rt;
        engine::Renderer::create(rt, {engine::RenderMode::Headless, 1280, 720});
        auto& renderer = rt.service<engine::Renderer>();
        game::Settings settings;
        settings.GamesListUrl = "http://127.0.0.1:" + std::to_string(server.port) + "/Oyunlar.xml";
        settings.ProductName = "Velqor Drive";
        content::registerScenes(rt, settings);
        rt.loadSceneNow("Garage");
        for (int i = 0; i < 60; ++i) { // the garage's first second, rendered
            rt.step(kDt);
            if (renderer.hasGpu()) {
                renderer.renderFrame();
                renderer.finish();
            }
        }
        engine::SceneObject* more = rt.find("MoreGames");
        auto* button = more ? more->getComponent<engine::Button>() : nullptr;
        if (!button) {
            state.SkipWithError("no more-games button in the garage");
            return;
        }
        server.icons = 0;
        button->click(); // opens the games panel
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 720; ++frame) {
            const bool iconsComing =
                server.inFlight > 0 || rt.service<engine::WebService>().activeCount() > 0;
            const auto t0 = std::chrono::steady_clock::now();
            rt.step(kDt);
            const auto tStep = std::chrono::steady_clock::now();
            if (renderer.hasGpu()) {
                renderer.renderFrame();
                renderer.finish();
            }
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            steps.push_back(std::chrono::duration<double>(tStep - t0).count());
            if (s > slowest) {
                slowest = s;
                slowestFrame = frame;
            }
            all.push_back(s);
            if (iconsComing)
                downloading.push_back(s);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        buttons = 0;
        if (engine::SceneObject* b = rt.find("OyunlarimPanel"))
            for (const auto& c : b->children())
                buttons += !c->destroyed();
    }
    state.counters["step_median_ms"] = percentile(steps, 0.5) * 1e3;
    state.counters["step_slowest_ms"] = percentile(steps, 1.0) * 1e3;
    state.counters["median_ms"] = percentile(all, 0.5) * 1e3;
    state.counters["p95_ms"] = percentile(all, 0.95) * 1e3;
    state.counters["slowest_ms"] = percentile(all, 1.0) * 1e3;
    state.counters["median_downloading_ms"] = percentile(downloading, 0.5) * 1e3;
    state.counters["icons_asked"] = server.icons.load();
    state.counters["most_icons_at_once"] = server.mostInFlight.load();
    state.counters["buttons"] = buttons;
    state.counters["slowest_frame"] = slowestFrame;
}
/// Arg: the entries of the list (6,000; 4 as in the studio's own file, for comparison).
BENCHMARK(BM_GarageFrameWithAHugeGamesList)
    ->Arg(6000)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
