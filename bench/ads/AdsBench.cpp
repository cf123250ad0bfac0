// The garage's frame while the studio's games list downloads and is read: the same garage
// frame with no transfer, and with the ad-frequency check running back to back against a
// loopback server (the studio's own file, and a list at the 1 MiB a games list may have).
// Each frame is timed on its own; the counters give the median of all frames, of the frames
// with a transfer in flight, and of the frames that parse the list.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/net/WebService.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/frame/Settings.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60;

std::string studioFile() {
    std::ifstream in(std::string(VELQOR_ASSETS_DIR) + "/studio/Oyunlar.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A list of about `bytes` with this game's entry last, so the reader walks all of it.
std::string bigList(std::size_t bytes) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Oyunlar>\n";
    for (int i = 0; s.size() + 400 < bytes; ++i)
        s += "  <Oyun isim=\"Game " + std::to_string(i) + "\">\n    <IconAdres>http://127.0.0.1/" +
             std::to_string(i) + ".png</IconAdres>\n    <OyunAdres>market://details?id=game" +
             std::to_string(i) + "</OyunAdres>\n    <ReklamSikligi>2</ReklamSikligi>\n  </Oyun>\n";
    s += "  <Oyun isim=\"Velqor Drive\"><IconAdres>a</IconAdres><OyunAdres>b</OyunAdres>"
         "<ReklamSikligi>3</ReklamSikligi></Oyun>\n  <SonOyun><IconAdres>a</IconAdres>"
         "<OyunAdres>b</OyunAdres></SonOyun>\n</Oyunlar>\n";
    return s;
}

struct Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    explicit Server(std::string body) {
        http.Get("/Oyunlar.xml", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/xml");
        });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        http.stop();
        thread.join();
    }
};

struct Garage {
    engine::StoredPrefs::Scope prefs;
    engine::Runtime rt;
    Garage() {
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        engine::Renderer::create(rt, {engine::RenderMode::Null, 1280, 720});
        content::registerScenes(rt, game::Settings{}); // no games list: the garage's own fail
        rt.loadSceneNow("Garage");
        for (int i = 0; i < 120; ++i)
            rt.step(kDt);
    }
};

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& inFlight,
            const std::vector<double>& all, const std::vector<double>& reads) {
    state.counters["median_us"] = median(all) * 1e6;
    state.counters["median_in_flight_us"] = median(inFlight) * 1e6;
    state.counters["slowest_us"] =
        all.empty() ? 0 : *std::max_element(all.begin(), all.end()) * 1e6;
    state.counters["frames_in_flight"] = static_cast<double>(inFlight.size());
    state.counters["lists_read"] = static_cast<double>(reads.size());
    state.counters["median_read_frame_us"] = median(reads) * 1e6;
}

void BM_GarageFrame(benchmark::State& state) {
    Garage garage;
    std::vector<double> all;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        garage.rt.step(kDt);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        all.push_back(s);
    }
    report(state, {}, all, {});
}
BENCHMARK(BM_GarageFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// Arg 0: the studio's own file; otherwise a list of that many bytes.
void BM_GarageFrameWhileTheGamesListDownloads(benchmark::State& state) {
    Server server(state.range(0) == 0 ? studioFile()
                                      : bigList(static_cast<std::size_t>(state.range(0))));
    Garage garage;
    auto settings = std::make_shared<game::Settings>();
    settings->GamesListUrl = "http://127.0.0.1:" + std::to_string(server.port) + "/Oyunlar.xml";
    settings->ProductName = "Velqor Drive";
    auto& web = garage.rt.service<engine::WebService>();

    engine::SceneObject* probe = nullptr;
    game::ReklamSikligiAyarlama* check = nullptr;
    auto startCheck = [&] {
        if (probe)
            garage.rt.destroy(*probe);
        engine::Runtime::ActivationBatch batch(garage.rt);
        probe = &garage.rt.createObject("FrequencyCheck");
        check = &probe->addComponent<game::ReklamSikligiAyarlama>();
        check->settings = settings;
    };
    std::vector<double> inFlight, all, reads;
    startCheck();
    for (auto _ : state) {
        bool downloading = web.activeCount() > 0;
        bool reading = check->isInternet;
        auto t0 = std::chrono::steady_clock::now();
        garage.rt.step(kDt);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        all.push_back(s);
        if (downloading)
            inFlight.push_back(s);
        if (reading) {
            reads.push_back(s);
            startCheck(); // read: the next check starts at once
        }
    }
    report(state, inFlight, all, reads);
}
BENCHMARK(BM_GarageFrameWhileTheGamesListDownloads)
    ->Arg(0)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
