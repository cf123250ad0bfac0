/*
 * Resolves the graphics quality from three sources in turn: a choice made for this run, the stored
 * preference, then High. Both setters finish with apply, which asks current again and passes the
 * outcome to the renderer.
 */
#include "game/frame/GraphicsQuality.h"

#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"

#include <cctype>
#include <string>

namespace game {

std::optional<QualityChoice> GraphicsQuality::parse(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative character
    // values.
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Names are matched against the captions without regard to case, so "Medium" finds MEDIUM, and
    // changing a caption also changes what is accepted here.
    for (QualityChoice c : kChoices) {
        std::string name = caption(c);
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower == name)
            return c;
    }
    return std::nullopt;
}

const char* GraphicsQuality::caption(QualityChoice c) {
    switch (c) {
    case QualityChoice::Low:
        return "LOW";
    case QualityChoice::Medium:
        return "MEDIUM";
    case QualityChoice::High:
        return "HIGH";
    case QualityChoice::Auto:
        return "AUTO";
    }
    return "HIGH";
}

QualityChoice GraphicsQuality::current(engine::Runtime& rt) {
    if (const auto& run = rt.service<GraphicsQuality>().runChoice_)
        return *run;
    if (engine::StoredPrefs::HasKey(kPrefKey)) {
        const int v = engine::StoredPrefs::GetInt(kPrefKey);
        // The range test relies on Auto being the last enumerator; other stored numbers fall
        // through to High.
        if (v >= 0 && v <= static_cast<int>(QualityChoice::Auto))
            return static_cast<QualityChoice>(v);
    }
    return QualityChoice::High;
}

void GraphicsQuality::setForRun(engine::Runtime& rt, QualityChoice c) {
    rt.service<GraphicsQuality>().runChoice_ = c;
    apply(rt);
}

void GraphicsQuality::choose(engine::Runtime& rt, QualityChoice c) {
    // The run choice outranks the stored one in current, so left in place it would hide the new
    // choice.
    rt.service<GraphicsQuality>().runChoice_.reset();
    engine::StoredPrefs::SetInt(kPrefKey, static_cast<int>(c));
    apply(rt);
}

void GraphicsQuality::apply(engine::Runtime& rt) {
    engine::Renderer& renderer = rt.service<engine::Renderer>();
    const QualityChoice c = current(rt);
    renderer.setAutoQuality(c == QualityChoice::Auto);
    // The cast requires Low, Medium and High to have the same numbers in both enums.
    if (c != QualityChoice::Auto)
        renderer.options().quality = static_cast<engine::RenderQuality>(static_cast<int>(c));
}

} // namespace game
