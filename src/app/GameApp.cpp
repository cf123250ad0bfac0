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
#include "engine/io/FileUpkeep.h"
#include "engine/io/StoredPrefs.h"
#include "engine/net/WebService.h"
#include "engine/platform/App.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/FrameLoop.h"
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

} // namespace

std::filesystem::path dataFolderOf(const AppOptions& options) {
    return options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
}

bool openStore(const AppOptions& options) {
    const std::filesystem::path dir = dataFolderOf(options);
    if (!engine::DataFolder::set(dir)) {
        std::cerr << "cannot use the data folder " << dir << "\n";
        return false;
    }
    engine::StoredPrefs::open(dir); // a corrupt store is moved aside and a fresh one used
    return true;
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    script_.reset();
    events_.reset();
    runtime_.reset(); // scenes and services go before the store closes
    engine::StoredPrefs::close();
}

bool GameApp::setUp() {
    // The browser's page always has its canvas, scripted runs included (they draw a picture
    // each animation frame); on the desktop a script plays headless, unless it plays along
    // with the player's input (--live-input), which needs the window.
    const bool scripted = !options_.script.empty();
    const bool live = !scripted || options_.liveInput;
    windowed_ = !options_.noRender && (engine::frameLoopOutlivesCaller() ||
                                       (!options_.headless && live && engine::displayAvailable()));
    drawEachFrame_ = windowed_ && live;
    engine::Screen::setSize(options_.width, options_.height);
    if (!openStore(options_))
        return false;
    engine::files::sweepStaleTemporaries(); // saves that a crash cut short leave these behind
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
        drawEachFrame_ = false;
        def.mode = engine::RenderMode::Headless;
        renderer_->open(def);
    }
}

void GameApp::installServices() {
    engine::Font::setAssetsDir(assetsDir());
    engine::Input& input = runtime_->service<engine::Input>();
    // Played by a person: their input, the speakers and real links. A script plays silent and
    // links are only logged; one that plays along with the player (--live-input) takes their
    // input too, its frames in step with the clock.
    if (drawEachFrame_)
        events_ = std::make_unique<engine::EventPump>(input);
    runtime_->service<engine::UiService>(); // draws the canvases over the cameras
    const bool person = drawEachFrame_ && options_.script.empty();
    if (person)
        runtime_->service<engine::AudioMixer>().openSdlDevice();
    engine::Browser::setHeadless(!person);
    if (!drawEachFrame_) { // fixed-step frames outrun the wall clock: let downloads keep pace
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
        return finish(1);
    play([this](int code) { exitCode_ = finish(code); });
    return exitCode_;
}

int GameApp::finish(int code) {
    if (code == 0 && !options_.screenshot.empty()) {
        std::string err = screenshot(options_.screenshot);
        if (!err.empty()) {
            std::cerr << err << "\n";
            code = 1;
        }
    }
    engine::announceExit(code);
    return code;
}

void GameApp::play(std::function<void(int)> ended) {
    fixedSeconds_ = 1.0f / static_cast<float>(options_.fps);
    std::function<bool()> frame;
    if (!options_.script.empty()) {
        script_ = std::make_unique<ScriptDriver>(*runtime_, fixedSeconds_, std::cout);
        script_->setFrameStepper([this] { stepFrame(fixedSeconds_); });
        script_->setRunLimit(options_.frames, options_.seconds);
        addGameCommands(*script_, *runtime_,
                        {[this](const std::string& p) { return screenshot(p); }});
        if (!script_->startFile(options_.script)) {
            ended(1);
            return;
        }
        lastFrameAt_ = engine::steadySeconds();
        frame = [this] { return scriptedFrame(); };
    } else if (drawEachFrame_) {
        lastFrameAt_ = engine::steadySeconds();
        frame = [this] { return windowedFrame(); };
    } else {
        if (options_.frames < 0 && options_.seconds < 0)
            options_.seconds = 10; // a bounded run when nothing else was asked for
        frame = [this] { return fixedFrame(); };
    }
    engine::runFrameLoop(std::move(frame), [this, ended = std::move(ended)] {
        ended(script_ ? script_->exitCode() : 0);
    });
}

void GameApp::stepFrame(float seconds) {
    runtime_->step(seconds);
    if (drawEachFrame_) {
        renderer_->renderFrame();
        return;
    }
    // Otherwise the screen is drawn only for screenshots, but render textures stay fresh.
    if (renderer_->hasGpu())
        for (engine::Camera* cam : engine::Camera::allCameras())
            if (cam->targetTexture)
                renderer_->renderCamera(*cam);
}

void GameApp::present() {
    if (windowed_)
        renderer_->renderFrame();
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

bool GameApp::scriptedFrame() {
    if (events_) { // playing along with the player: their input, in step with the clock
        events_->pump();
        const double now = engine::steadySeconds();
        liveBehind_ = std::min(liveBehind_ + (now - lastFrameAt_), 4.0 * fixedSeconds_);
        lastFrameAt_ = now;
        bool more = true;
        for (; more && liveBehind_ >= fixedSeconds_; liveBehind_ -= fixedSeconds_)
            more = script_->advance();
        return more;
    }
    if (!engine::frameLoopOutlivesCaller())
        return script_->advance(); // the desktop's loop calls again at once
    // In the page: as many of the script's frames as fit in a slice of this animation frame,
    // then the picture. While a download is in flight only one: the page's fetches answer
    // between animation frames, so game time waits for them as it does on the desktop.
    constexpr double kSliceSeconds = 0.012;
    const double start = engine::steadySeconds();
    bool more = true;
    do {
        more = script_->advance();
    } while (more && runtime_->service<engine::WebService>().activeCount() == 0 &&
             engine::steadySeconds() - start < kSliceSeconds);
    present();
    return more;
}

bool GameApp::fixedFrame() {
    if (shouldStop())
        return false;
    stepFrame(fixedSeconds_);
    return true;
}

bool GameApp::windowedFrame() {
    if (shouldStop())
        return false;
    events_->pump();
    if (auto size = engine::takeScreenResize())
        renderer_->resizeScreen(size->width, size->height);
    double now = engine::steadySeconds();
    // Real frame time, capped so a stall (a dragged window) does not jump the game.
    float dt = std::min(0.1f, static_cast<float>(now - lastFrameAt_));
    lastFrameAt_ = now;
    stepFrame(dt);
    return true;
}

} // namespace app
