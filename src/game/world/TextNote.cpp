#include "game/world/TextNote.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Color;

namespace {

// The note's colours are blended on 8-bit channels, each blended channel cut down to a
// whole step, so the fade runs 255, 251, ... 0 in alpha.
int channel8(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color blend8(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](float x, float y) {
        int from = channel8(x), to = channel8(y);
        return static_cast<float>(static_cast<int>(from + (to - from) * t)) / 255.0f;
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

} // namespace

void TextNote::onCreate() {
    textNote = sceneObject().getComponent<engine::Text>();
    // Given as 240 on a 0-to-1 scale: every channel counts as full, so the note is pure white.
    textColor = Color(1, 1, 1, 1);
    alphaColor = Color(1, 1, 1, 0);
    isLook = false;
    lerpColorT = 0;
    durationSec = 0;
    sceneObject().setActive(false);
}

void TextNote::TextNotification(const std::string& text, float sec) {
    engine::Text* label = textNote.get();
    if (!label)
        return;
    label->sceneObject().setActive(true);
    maxDurationSec = sec;
    durationSec = 0;
    label->text = text;
    label->color = textColor;
    isLook = true;
    lerpColorT = 0;
}

void TextNote::onUpdate() {
    if (!isLook)
        return;
    float dt = runtime().time().deltaTime();
    durationSec += dt;
    engine::Text* label = textNote.get();
    if (durationSec > maxDurationSec) {
        lerpColorT += dt;
        if (label)
            label->color = blend8(textColor, alphaColor, lerpColorT);
    }
    if (durationSec > maxDurationSec + kFadeSeconds) {
        sceneObject().setActive(false);
        durationSec = 0;
        isLook = false;
    }
}

void TextNote::describeClass(engine::FieldList& f) {
    f.add("textNote", textNote);
    f.add("textColor", textColor);
    f.add("alphaColor", alphaColor);
    f.add("durationSec", durationSec);
    f.add("maxDurationSec", maxDurationSec);
    f.add("lerpColorT", lerpColorT);
    f.add("isLook", isLook);
}

static const engine::RegisterClassFields registered{"TextNote", TextNote::describeClass};

} // namespace game
