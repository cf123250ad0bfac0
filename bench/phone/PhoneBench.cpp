// The phone in "City" at 1280 x 720, headless: a photo taken from the phone camera's render
// texture (read back, PNG-encoded, written atomically, gallery rebuilt), the gallery rebuilt
// from seven photo files, a rendered map frame with the phone open on the camera screen, a
// photo-mode frame with each look against the same frame without one, and photo mode's
// shutter.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"
#include "game/phone/Phone.h"
#include "game/phone/PhotoMode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60;

/// "City" with the phone slid up and showing its camera screen, over a fresh data folder.
struct CityWithPhoneCamera {
    std::filesystem::path data;
    std::unique_ptr<engine::StoredPrefs::Scope> prefs;
    engine::Runtime rt;
    game::Phone* phone = nullptr;

    CityWithPhoneCamera() {
        char pattern[] = "/tmp/velqor-phone-bench-XXXXXX";
        data = mkdtemp(pattern);
        engine::DataFolder::set(data);
        prefs = std::make_unique<engine::StoredPrefs::Scope>(data);
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        engine::Renderer::create(rt, {engine::RenderMode::Headless, 1280, 720});
        content::registerScenes(rt, game::Settings{});
        rt.loadSceneNow("City");
        rt.step(kDt);
        phone = rt.findAnyByName("Phone")->getComponent<game::Phone>();
        phone->AnimatePhone(true);
        press("PhonoSystem/Phone/Screen/Screens/VelqorScreen/OpenPhone");
        press("PhonoSystem/Phone/Screen/Screens/Menu/Camera");
        for (int i = 0; i < 90; ++i) // the slide arrives
            rt.step(kDt);
        renderer().renderFrame(); // the camera texture holds a picture
        renderer().finish();
    }
    ~CityWithPhoneCamera() {
        prefs.reset();
        engine::DataFolder::clear();
        std::filesystem::remove_all(data);
    }
    engine::Renderer& renderer() { return rt.service<engine::Renderer>(); }
    bool ready() { return phone && renderer().hasGpu(); }
    void press(const std::string& path) {
        if (engine::SceneObject* o = rt.findPath(path))
            phone->OpenClosewithButtons(*o->getComponent<engine::Button>());
    }
    /// Back to the first `count` photos.
    void keepPhotos(std::size_t count) {
        while (phone->photoNumbers.size() > count) {
            engine::files::deleteFile(game::Phone::photoFileName(phone->photoNumbers.back()));
            phone->photoNumbers.pop_back();
            phone->photos.pop_back();
        }
        engine::StoredPrefs::SetIntArray(game::Phone::kPhotoNumbersKey, phone->photoNumbers);
    }
};

// Taking a photo with `range(0)` photos already stored; the rebuild after it decodes them all.
void BM_TakePhoto(benchmark::State& state) {
    CityWithPhoneCamera city;
    if (!city.ready()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    auto before = static_cast<std::size_t>(state.range(0));
    while (city.phone->photoNumbers.size() < before)
        city.phone->TakePhoto();
    for (auto _ : state) {
        city.phone->TakePhoto();
        state.PauseTiming();
        if (city.phone->photoNumbers.size() != before + 1)
            state.SkipWithError("the photo was not taken");
        city.keepPhotos(before);
        state.ResumeTiming();
    }
    state.counters["width"] = city.phone->cameraTexture->width();
    state.counters["height"] = city.phone->cameraTexture->height();
}
BENCHMARK(BM_TakePhoto)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetPhotosWithSeven(benchmark::State& state) {
    CityWithPhoneCamera city;
    if (!city.ready()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    for (int i = 0; i < 7; ++i)
        city.phone->TakePhoto();
    for (auto _ : state)
        city.phone->GetPhotos();
    state.counters["photos"] = static_cast<double>(city.phone->photos.size());
}
BENCHMARK(BM_GetPhotosWithSeven)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityFrameWithPhoneCamera(benchmark::State& state) {
    CityWithPhoneCamera city;
    if (!city.ready()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    for (auto _ : state) {
        city.rt.step(kDt);
        city.renderer().renderFrame();
        city.renderer().finish();
    }
    state.counters["cameras"] = city.renderer().stats().cameras;
    state.counters["draw_calls"] = city.renderer().stats().drawCalls;
}
BENCHMARK(BM_CityFrameWithPhoneCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The city in photo mode, entered from the phone's camera screen.
struct CityInPhotoMode : CityWithPhoneCamera {
    game::PhotoMode* mode = nullptr;
    CityInPhotoMode() {
        engine::SceneObject* controls = rt.findAnyByName("PhotoModeCanvas");
        mode = controls ? controls->getComponent<game::PhotoMode>() : nullptr;
        if (!mode)
            return;
        mode->Enter();
        for (int i = 0; i < 5; ++i)
            rt.step(kDt);
    }
};

// A photo-mode frame at 1280 x 720 with look `range(0)` (0: none, then warm, cool, black and
// white, faded film): CPU time of the whole process, the rasteriser's threads included.
void BM_PhotoModeFrame(benchmark::State& state) {
    CityInPhotoMode city;
    if (!city.ready() || !city.mode) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    while (city.mode->look != state.range(0))
        city.mode->NextLook();
    for (auto _ : state) {
        city.rt.step(kDt);
        city.renderer().renderFrame();
        city.renderer().finish();
    }
    state.SetLabel(game::PhotoMode::nameOf(static_cast<game::PhotoLook>(state.range(0))));
}
BENCHMARK(BM_PhotoModeFrame)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The shutter with a look: the camera drawn into a screen-sized target, graded, read back,
// encoded once and written twice (gallery and Pictures, each atomically), the gallery rebuilt.
void BM_PhotoModeShutter(benchmark::State& state) {
    CityInPhotoMode city;
    if (!city.ready() || !city.mode) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    city.mode->NextLook();
    for (auto _ : state) {
        if (!city.mode->Shutter())
            state.SkipWithError("the photo was not saved");
        state.PauseTiming();
        city.keepPhotos(0);
        engine::files::deleteFile(city.mode->lastPicture);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhotoModeShutter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
