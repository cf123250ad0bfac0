/*
 * Builds the counter plate and keeps the save button's text in step with the painter. The counter
 * is layout only: its label starts empty and is handed to the caller to fill. The save text is
 * driven by a SaveLabel component on the button, which compares the painter's counters with
 * remembered values on each update, so the painter needs no knowledge of the button.
 */
#include "content/paint/PaintAllowanceLabels.h"

#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/paint/TexturePainter.h"

#include <cmath>

namespace content {

using namespace engine;

namespace {

constexpr const char* kSavedText = "Saved";
constexpr const char* kSaveText = "SAVE";

/// A paint drop in the PAINT colour: a round belly under a pointed top ("Paint/Drop").
SpritePtr dropSprite() {
    Resources& res = Runtime::current().resources();
    // The resources hold the finished sprite, so the drop is drawn only when the path is still
    // empty.
    if (auto s = res.load<Sprite>("Paint/Drop"))
        return s;
    constexpr int n = 64;
    auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, "PaintDrop");
    const Color paint = Color::rgba8(231, 32, 94, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            const float belly = 0.6f - std::sqrt(u * u + (v + 0.3f) * (v + 0.3f));
            // Here positive means inside, so fmax joins the two parts. At v = -0.3 the cone is 0.6
            // wide to each side, the same as the belly's radius, so they meet without a step; it
            // narrows to nothing at v = 0.95.
            const float top = v > -0.3f ? 0.6f * (0.95f - v) / 1.25f - std::abs(u) : -1;
            const float inside = std::fmax(belly, top) * n * 0.5f; // pixels inside the edge
            const float a = std::fmin(std::fmax(inside + 0.5f, 0.0f), 1.0f);
            // Clear pixels get the paint colour too, so texture filtering blends no other colour
            // into the edge.
            tex->setPixel(x, y, Color(paint.r, paint.g, paint.b, a));
        }
    tex->apply();
    auto sprite = Sprite::fromTexture(tex);
    res.add<Sprite>("Paint/Drop", sprite);
    return sprite;
}

class SaveLabel : public Component {
    VQ_COMPONENT(SaveLabel)
public:
    Ref<Text> label;
    Ref<game::TexturePainter> painter;

    void onEnable() override {
        // Saves written earlier are taken as seen, so coming back does not show them as new. The
        // references may be empty, since showSavedOnSave sets them after adding the component.
        if (game::TexturePainter* p = painter.get())
            saves_ = p->savesWritten;
        show(kSaveText);
    }
    void onUpdate() override {
        game::TexturePainter* p = painter.get();
        if (!p)
            return;
        // A new save is tested first and stores the stamp count at that moment. If it arrives at
        // 40 stamps the text is "Saved", and a count of 41 brings back "SAVE". stamps_ stays at 40
        // until the next save.
        if (p->savesWritten != saves_) {
            saves_ = p->savesWritten;
            stamps_ = p->brushSayisi;
            show(kSavedText);
        } else if (p->brushSayisi != stamps_) {
            show(kSaveText);
        }
    }

private:
    void show(const char* text) {
        // Writes only a differing text, because onUpdate may ask for the same one on every update.
        if (Text* t = label.get(); t && t->text != text)
            t->text = text;
    }
    int saves_ = 0;
    int stamps_ = 0;
};

} // namespace

Text& addPaintCounter(SceneObject& canvas) {
    Image& plate = ui::image(canvas, "PaintCountPlate",
                             {.anchor = {1, 1}, .position = {-85, -118}, .size = {150, 52}},
                             Color::rgba8(16, 18, 26, 225));
    // The plate, icon and number are display only and must not catch clicks meant for what lies
    // beneath.
    plate.raycastTarget = false;
    Image& icon = ui::image(plate.sceneObject(), "PaintIcon",
                            {.anchor = {0, 0.5f}, .position = {30, 0}, .size = {40, 40}});
    icon.sprite = dropSprite();
    icon.raycastTarget = false;
    Text& count = ui::label(plate.sceneObject(), "PaintCount", "",
                            {.anchor = {1, 0.5f}, .position = {-50, 0}, .size = {90, 44}}, 30);
    count.color = Color::white();
    count.fontStyle = FontStyle::Bold;
    count.raycastTarget = false;
    return count;
}

void showSavedOnSave(Button& save, game::TexturePainter& painter) {
    auto& s = save.sceneObject().addComponent<SaveLabel>();
    s.label = save.sceneObject().getComponentInChildren<Text>();
    s.painter = &painter;
}

} // namespace content
