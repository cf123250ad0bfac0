// The keyboard and gamepad side of the event system: the focus, moved through the controls a
// tap could reach, pressed with Enter, and the back key.
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiService.h"

#include <algorithm>

namespace engine {

namespace {

const Color kFocusOutline = Color::rgba8(255, 210, 60, 255);
constexpr float kOutlinePixels = 4;

bool anyKeyDown(const Input& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.getKeyDown(k))
            return true;
    return false;
}

} // namespace

Selectable* UiService::focused() const {
    return focused_.get();
}

void UiService::gatherFocusable() {
    // A control counts when a tap at its centre would reach it: shown, on the screen (a
    // phone slid down is off it), interactable and not under a panel drawn over it. The hit list
    // runs back to front, so its order is the screen's drawing order; each control joins once.
    focusable_.clear();
    for (const HitTarget& h : hits_) {
        Selectable* s = handlerFor(h.graphic.get());
        if (!s || !s->isInteractable() ||
            std::find(focusable_.begin(), focusable_.end(), s) != focusable_.end())
            continue;
        const Rect r = h.geometry.screenBounds();
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const bool onScreen = centre.x >= 0 && centre.y >= 0 &&
                              centre.x < static_cast<float>(Screen::width()) &&
                              centre.y < static_cast<float>(Screen::height());
        if (onScreen && handlerFor(hitAt(centre)) == s)
            focusable_.push_back(s);
    }
}

void UiService::navigate(Input& in) {
    if (in.textInputWanted())
        return; // typing into a field: the keys are its own
    const bool shift = in.getKey("left shift") || in.getKey("right shift");
    const bool next = (in.getKeyDown("tab") && !shift) || anyKeyDown(in, {"pad down", "pad right"});
    const bool previous = (in.getKeyDown("tab") && shift) || anyKeyDown(in, {"pad up", "pad left"});
    const bool press = anyKeyDown(in, {"return", "keypad enter", "pad a"});
    const bool back = anyKeyDown(in, {"escape", "ac back", "pad b", "pad back"});
    if (!next && !previous && !press && !back)
        return;

    gatherFocusable();
    if (back) {
        // The topmost shown back control: the last in drawing order.
        for (auto it = focusable_.rbegin(); it != focusable_.rend(); ++it)
            if ((*it)->backControl) {
                focused_.reset();
                (*it)->click();
                return;
            }
        return;
    }
    const auto at = std::find(focusable_.begin(), focusable_.end(), focused_.get());
    const bool has = at != focusable_.end();
    if (next || previous) {
        if (focusable_.empty()) {
            focused_.reset();
            return;
        }
        const auto n = static_cast<std::ptrdiff_t>(focusable_.size());
        std::ptrdiff_t i = has ? at - focusable_.begin() : (next ? -1 : 0);
        i = ((i + (next ? 1 : -1)) % n + n) % n;
        focused_.reset(focusable_[static_cast<std::size_t>(i)]);
        return;
    }
    if (press && has) {
        Selectable* s = *at;
        setCurrentPressed(&s->sceneObject());
        s->click();
    }
}

void UiService::drawFocus(const UiGeometry& g, std::vector<ScreenQuad>& quads) const {
    const Rect r = g.screenBounds();
    const float t = kOutlinePixels;
    const Rect sides[4] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                           {r.x - t, r.y + r.height, r.width + 2 * t, t},
                           {r.x - t, r.y, t, r.height},
                           {r.x + r.width, r.y, t, r.height}};
    for (const Rect& side : sides) {
        ScreenQuad q;
        q.rect = side;
        q.color = kFocusOutline;
        quads.push_back(q);
    }
}

} // namespace engine
