/*
 * Draws the simulated service's state as UI: a bar for each shown banner and a full-screen panel
 * with title, countdown, progress bar and close button. Control starts in sync(), which reads the
 * service, builds the object tree once something is to be shown, and then adjusts the bars and the
 * panel to match. The overlay decides nothing about ads itself; the one call back that changes the
 * service is close(), made by the button. Handles to the root, the panel and the bars are tested
 * before reuse, as their objects may have gone.
 */
#include "adsplugin/SimulatedAdOverlay.h"

#include "adsplugin/SimulatedAdService.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace adsplugin {

namespace {

const engine::Color kBannerColor{0.13f, 0.15f, 0.19f, 1};
// Fully opaque, so the game does not show through a full-screen ad.
const engine::Color kBackdropColor{0.04f, 0.05f, 0.07f, 1};
const engine::Color kTrackColor{0.25f, 0.27f, 0.31f, 1};
const engine::Color kFillColor{0.98f, 0.76f, 0.18f, 1};
const engine::Color kButtonColor{0.92f, 0.92f, 0.92f, 1};
const engine::Color kLabelColor{1, 1, 1, 1};

engine::Text& addLabel(engine::SceneObject& parent, const char* name, engine::Color color) {
    engine::SceneObject& o = parent.createChild(name);
    o.addComponent<engine::RectTransform>().fillParent();
    auto& text = o.addComponent<engine::Text>();
    text.color = color;
    text.alignment = engine::TextAnchor::MiddleCenter;
    // Text must not take touches: on the close button they have to reach the button beneath the
    // label.
    text.raycastTarget = false;
    return text;
}

} // namespace

SimulatedAdOverlay::SimulatedAdOverlay(SimulatedAdService& service)
    : service_(service), alive_(std::make_shared<bool>(true)) {}

SimulatedAdOverlay::~SimulatedAdOverlay() {
    // The canvas is kept across scene loads, so changing scenes would not clear it away.
    shutdown();
}

void SimulatedAdOverlay::build() {
    engine::Runtime& rt = engine::Runtime::current();
    engine::Runtime::ActivationBatch batch(rt);
    // Views from an earlier tree are of no use under the new root; syncBanners() makes fresh ones.
    banners_.clear();

    engine::SceneObject& root = rt.createObject("AdsOverlay");
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    canvas.uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize; // we place in pixels
    canvas.scaleFactor = 1;
    rt.keepAcrossLoads(root);
    root_.reset(&root);

    engine::SceneObject& full = root.createChild("AdFullScreen");
    full.addComponent<engine::RectTransform>().fillParent();
    full.addComponent<engine::Image>().color = kBackdropColor; // catches every touch under it
    auto& title = addLabel(full, "AdTitle", kLabelColor);
    auto& count = addLabel(full, "AdCountdown", kLabelColor);
    // Title just above the middle, countdown just below it; heights follow the screen.
    auto* titleRect = title.sceneObject().getComponent<engine::RectTransform>();
    // The anchors form a line across the screen at half height, so the width follows the screen
    // and sizeDelta.y is the height. Pivot y 0 makes the title grow upwards from that line.
    titleRect->anchorMin = {0, 0.5f};
    titleRect->anchorMax = {1, 0.5f};
    titleRect->pivot = {0.5f, 0};
    auto* countRect = count.sceneObject().getComponent<engine::RectTransform>();
    countRect->anchorMin = {0, 0.5f};
    countRect->anchorMax = {1, 0.5f};
    // Pivot y 1 hangs the box below its anchor line, so a taller countdown grows downwards, away
    // from the title.
    countRect->pivot = {0.5f, 1};

    engine::SceneObject& track = full.createChild("AdProgress");
    auto& trackRect = track.addComponent<engine::RectTransform>();
    trackRect.anchorMin = {0, 0};
    trackRect.anchorMax = {1, 0};
    trackRect.pivot = {0.5f, 0};
    auto& trackImage = track.addComponent<engine::Image>();
    trackImage.color = kTrackColor;
    trackImage.raycastTarget = false;
    engine::SceneObject& fill = track.createChild("Fill");
    fill.addComponent<engine::RectTransform>().fillParent();
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.color = kFillColor;
    // A filled image draws only the fillAmount share of its rectangle, so progress is shown
    // without resizing anything.
    fillImage.type = engine::ImageType::Filled;
    fillImage.fillAmount = 0;
    fillImage.raycastTarget = false;

    engine::SceneObject& close = full.createChild("AdCloseButton");
    auto& closeRect = close.addComponent<engine::RectTransform>();
    // Anchor and pivot share the top right corner, so the negative offsets set in syncFullScreen()
    // move the button inwards.
    closeRect.anchorMin = closeRect.anchorMax = {1, 1};
    closeRect.pivot = {1, 1};
    close.addComponent<engine::Image>().color = kButtonColor;
    auto& button = close.addComponent<engine::Button>();
    // The listener is stored in the button, not in the overlay, and captures `this`. The weak
    // token expires with the overlay, so a click arriving after that does nothing instead of using
    // a dead object.
    std::weak_ptr<bool> alive = alive_;
    button.addListener([this, alive](engine::Button&) {
        if (alive.lock())
            service_.close();
    });
    auto& closeLabel = addLabel(close, "Text", engine::Color(0.1f, 0.1f, 0.1f, 1));
    closeLabel.text = "Close";

    fullScreen_.reset(&full);
    title_.reset(&title);
    titleRect_.reset(titleRect);
    countdownRect_.reset(countRect);
    progressRect_.reset(&trackRect);
    progressFill_.reset(&fillImage);
    countdown_.reset(&count);
    closeRect_.reset(&closeRect);
    closeLabel_.reset(&closeLabel);
    // Starts hidden, so a tree built for a banner alone does not cover the game.
    full.setActive(false);
}

SimulatedAdOverlay::BannerView SimulatedAdOverlay::makeBanner(const std::string& instanceName) {
    engine::Runtime::ActivationBatch batch(root_->runtime());
    engine::SceneObject& o = root_->createChild("AdBanner " + instanceName);
    // Banners sit under the full-screen ad.
    o.transform().setSiblingIndex(0);
    auto& rect = o.addComponent<engine::RectTransform>();
    // With anchor and pivot at the bottom left corner, the x and y from bannerRect() can be used
    // directly as the position in pixels.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    o.addComponent<engine::Image>().color = kBannerColor;
    auto& label = addLabel(o, "Label", kLabelColor);
    return BannerView{instanceName, engine::Ref<engine::SceneObject>(o),
                      engine::Ref<engine::RectTransform>(rect), engine::Ref<engine::Text>(label)};
}

void SimulatedAdOverlay::syncBanners(float pt) {
    const auto& wanted = service_.banners();
    // Drop the bars of banners no longer shown.
    std::erase_if(banners_, [&](BannerView& v) {
        // A view goes when its name is no longer wanted or its object is already gone. In the
        // second case the loop below makes a new bar for the same name.
        bool keep = v.object && std::any_of(wanted.begin(), wanted.end(), [&](auto& b) {
                        return b.instanceName == v.instanceName;
                    });
        if (!keep && v.object)
            v.object->runtime().destroy(*v.object);
        return !keep;
    });
    for (const BannerRequest& b : wanted) {
        auto it = std::find_if(banners_.begin(), banners_.end(),
                               [&](auto& v) { return v.instanceName == b.instanceName; });
        if (it == banners_.end()) {
            banners_.push_back(makeBanner(b.instanceName));
            // push_back may move the vector's storage, which would leave the old iterator invalid.
            it = banners_.end() - 1;
        }
        // Worked out anew on each sync, so a moved banner or a changed screen size needs no
        // notification.
        engine::Rect r =
            SimulatedAdService::bannerRect(b, engine::Screen::width(), engine::Screen::height());
        it->rect->anchoredPosition = engine::Vector2{r.x, r.y};
        it->rect->sizeDelta = engine::Vector2{r.width, r.height};
        it->label->text = std::string(service_.testing() ? "Test Ad" : "Ad");
        // The text is capped at 60% of the bar's height. With pt at 1, a bar 50 pixels high gets
        // min(22, 30) = 22, and one 30 pixels high gets min(22, 18) = 18.
        it->label->fontSize = static_cast<int>(std::min(22 * pt, r.height * 0.6f));
    }
}

void SimulatedAdOverlay::syncFullScreen(float pt) {
    auto showing = service_.showing();
    // Switches the panel only when its state differs from the service's, not on each sync.
    if (fullScreen_->activeSelf() != showing.has_value())
        fullScreen_->setActive(showing.has_value());
    if (!showing)
        return;
    bool rewarded = *showing == AdFormat::RewardedVideo;
    std::string title = std::string(service_.testing() ? "Test " : "") +
                        (rewarded ? "Rewarded Video" : "Interstitial");
    title_->text = title;
    title_->fontSize = static_cast<int>(48 * pt);
    countdown_->text = service_.countdownText();
    countdown_->fontSize = static_cast<int>(32 * pt);
    // Sizes are in points and scaled by pt. On a screen 1080 pixels high pt is 1.5, so the title
    // starts 18 pixels above the middle and is 105 pixels high.
    titleRect_->anchoredPosition = engine::Vector2{0, 12 * pt};
    titleRect_->sizeDelta = engine::Vector2{0, 70 * pt};
    countdownRect_->anchoredPosition = engine::Vector2{0, -12 * pt};
    countdownRect_->sizeDelta = engine::Vector2{0, 50 * pt};
    progressRect_->anchoredPosition = engine::Vector2{0, 48 * pt};
    // The anchors span the full width, so a negative x is an inset: -160 points leaves 80 on each
    // side, which makes the track 1120 pixels wide on a 1280 by 720 screen.
    progressRect_->sizeDelta = engine::Vector2{-160 * pt, 10 * pt};
    progressFill_->fillAmount = service_.progress();
    closeRect_->anchoredPosition = engine::Vector2{-16 * pt, -16 * pt};
    closeRect_->sizeDelta = engine::Vector2{140 * pt, 56 * pt};
    closeLabel_->fontSize = static_cast<int>(26 * pt);
}

void SimulatedAdOverlay::sync() {
    bool onScreen = !service_.banners().empty() || service_.showing().has_value();
    // Also true when the tree was destroyed from elsewhere; it is then built again as soon as
    // something is to be shown.
    if (!root_ || !fullScreen_) {
        if (!onScreen)
            return; // nothing to show: build nothing yet
        build();
    }
    // One point equals one pixel at a height of 720; a height of 1440 gives 2. The width plays no
    // part.
    float pt = static_cast<float>(engine::Screen::height()) / 720.0f;
    syncBanners(pt);
    syncFullScreen(pt);
}

void SimulatedAdOverlay::shutdown() {
    // Clearing root_ afterwards makes a second call harmless, such as the destructor's after an
    // explicit shutdown. A later sync() with an ad to show builds a new tree.
    if (engine::SceneObject* root = root_.get())
        root->runtime().destroy(*root);
    root_.reset();
    banners_.clear();
}

} // namespace adsplugin
