#include "app/GameApp.h"

#include "adsplugin/AdsPlugin.h"
#include "adsplugin/ScriptedAdService.h"
#include "adsplugin/SimulatedAdService.h"
#include "app/Assets.h"
#include "app/GameCommands.h"
#include "app/ScriptDriver.h"
#include "content/GameContent.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "engine/net/WebService.h"
#include "engine/platform/App.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/LocalClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiService.h"
#include "game/frame/GraphicsQuality.h"
#include "game/frame/SceneNames.h"
#include "game/frame/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace app {

namespace {

std::filesystem::path defaultDataDir() {
    std::filesystem::path pref = engine::platformDataFolder();
    return pref.empty() ? std::filesystem::current_path() / "out" : pref;
}

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

} // namespace

bool openStore(const AppOptions& options) {
    std::filesystem::path dir =
        options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
    if (!engine::DataFolder::set(dir)) {
        std::cerr << "cannot use the data folder " << dir << "\n";
        return false;
    }
    engine::StoredPrefs::open(dir); // a corrupt store is moved aside and a fresh one used
    return true;
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    events_.reset();
    runtime_.reset(); // scenes and services go before the store closes
    engine::StoredPrefs::close();
}

bool GameApp::setUp() {
    windowed_ =
        !options_.headless && options_.script.empty() && !options_.noRender && displayAvailable();
    engine::Screen::setSize(options_.width, options_.height);
    if (!openStore(options_))
        return false;
    std::filesystem::path settingsPath = options_.settings.empty()
                                             ? assetsDir() / "settings.toml"
                                             : std::filesystem::path(options_.settings);
    std::string error;
    auto settings = game::Settings::load(settingsPath, &error);
    if (!settings) {
        std::cerr << "cannot read the settings: " << error << "\n";
        return false;
    }
    engine::log::setDebugEnabled(options_.logLevel == "debug");
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->random().seed(options_.seed);
    if (auto start = engine::LocalClock::parse(options_.clock))
        runtime_->service<engine::LocalClock>().startAt(*start);
    openScreen();
    if (auto q = game::GraphicsQuality::parse(options_.quality))
        game::GraphicsQuality::setForRun(*runtime_, *q);
    else
        game::GraphicsQuality::apply(*runtime_);
    installServices();
    content::registerScenes(*runtime_, *settings);
    std::string first =
        options_.scene.empty() ? std::string(game::scenes::Characters) : options_.scene;
    return runtime_->loadSceneNow(first);
}

void GameApp::openScreen() {
    engine::RendererDef def;
    def.width = options_.width;
    def.height = options_.height;
    def.mode = options_.noRender
                   ? engine::RenderMode::Null
                   : (windowed_ ? engine::RenderMode::Windowed : engine::RenderMode::Headless);
    renderer_ = &engine::Renderer::create(*runtime_, def);
    if (windowed_ && renderer_->mode() != engine::RenderMode::Windowed) {
        engine::log::warning("No window could be opened; running headless");
        windowed_ = false;
        def.mode = engine::RenderMode::Headless;
        renderer_->open(def);
    }
}

void GameApp::installServices() {
    engine::Font::setAssetsDir(assetsDir());
    engine::Input& input = runtime_->service<engine::Input>();
    if (windowed_)
        events_ = std::make_unique<engine::EventPump>(input);
    runtime_->service<engine::UiService>(); // draws the canvases over the cameras
    if (windowed_)
        runtime_->service<engine::AudioMixer>().openSdlDevice();
    engine::Browser::setHeadless(!windowed_);
    if (!windowed_) { // fixed-step frames outrun the wall clock: let downloads keep pace
        auto& web = runtime_->service<engine::WebService>();
        engine::WebSettings net = web.settings();
        net.frameWaitMs = 4;
        web.setSettings(net);
    }

    auto& ads = adsplugin::AdsPlugin::Instance();
    if (options_.ads == "scripted")
        ads.useService(std::make_unique<adsplugin::ScriptedAdService>());
    else
        ads.useService(std::make_unique<adsplugin::SimulatedAdService>());
}

int GameApp::run() {
    if (!setUp())
        return 1;
    int code = windowed_ ? runWindowed() : runHeadless();
    if (code == 0 && !options_.screenshot.empty()) {
        std::string err = screenshot(options_.screenshot);
        if (!err.empty()) {
            std::cerr << err << "\n";
            return 1;
        }
    }
    return code;
}

void GameApp::stepFrame(float seconds) {
    runtime_->step(seconds);
    if (windowed_) {
        renderer_->renderFrame();
        return;
    }
    // Headless: the screen is drawn only for screenshots, but render textures stay fresh.
    if (renderer_->hasGpu())
        for (engine::Camera* cam : engine::Camera::allCameras())
            if (cam->targetTexture)
                renderer_->renderCamera(*cam);
}

std::string GameApp::screenshot(const std::string& path) {
    renderer_->renderFrame();
    if (!renderer_->screenshot(std::filesystem::absolute(path)))
        return "cannot write the screenshot " + path;
    std::cout << "screenshot: " << path << "\n";
    return {};
}

bool GameApp::shouldStop() const {
    const engine::Time& t = runtime_->time();
    if (engine::App::quitRequested())
        return true;
    if (options_.frames >= 0 && t.frameCount() >= options_.frames)
        return true;
    if (options_.seconds >= 0 && t.time() >= options_.seconds)
        return true;
    return false;
}

int GameApp::runHeadless() {
    float dt = 1.0f / static_cast<float>(options_.fps);
    if (!options_.script.empty()) {
        ScriptDriver driver(*runtime_, dt, std::cout);
        driver.setFrameStepper([this, dt] { stepFrame(dt); });
        driver.setRunLimit(options_.frames, options_.seconds);
        addGameCommands(driver, *runtime_,
                        {[this](const std::string& p) { return screenshot(p); }});
        return driver.runFile(options_.script);
    }
    if (options_.frames < 0 && options_.seconds < 0)
        options_.seconds = 10; // a bounded run when nothing else was asked for
    while (!shouldStop())
        stepFrame(dt);
    return 0;
}

int GameApp::runWindowed() {
    double last = engine::steadySeconds();
    while (!shouldStop()) {
        events_->pump();
        double now = engine::steadySeconds();
        // Real frame time, capped so a stall (a dragged window) does not jump the game.
        float dt = std::min(0.1f, static_cast<float>(now - last));
        last = now;
        stepFrame(dt);
    }
    return 0;
}

} // namespace app
