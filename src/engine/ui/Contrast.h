// How well text reads on its background: the contrast ratio of two colours as screen-reading
// guidelines define it (1:1 for equal colours up to 21:1 for black on white; 4.5:1 is the
// least for normal text). Colours are sRGB; alpha is ignored (blend first with `over`).
#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::contrast {

/// The relative luminance of an sRGB colour.
inline float luminance(Color c) {
    auto linear = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

inline float ratio(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// `top` with its alpha laid over an opaque `bottom`.
inline Color over(Color top, Color bottom) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
            top.b * a + bottom.b * (1 - a), 1};
}

/// The label colour that reads best on `background`: white, or a near-black ink.
inline Color readableOn(Color background) {
    const Color ink = Color::rgba8(22, 24, 30, 255);
    return ratio(Color::white(), background) >= ratio(ink, background) ? Color::white() : ink;
}

} // namespace engine::contrast
