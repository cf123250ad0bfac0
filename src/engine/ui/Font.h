// Fonts: a TrueType font (stb_truetype) with metrics at any size and glyph atlases baked
// per pixel size on first use (white glyphs whose alpha is the coverage, so a quad's colour
// tints them). The game ships DejaVu Sans and DejaVu Sans Bold in assets/fonts.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font {
public:
    struct Glyph {
        Rect box; // atlas pixels around the pen on the baseline, y up
        Rect uv;
    };
    struct Atlas {
        int pixelSize = 0;
        TexturePtr texture;
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// nullptr (and a log line) when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path);
    /// The shipped DejaVu Sans (or its bold face), loaded once.
    static std::shared_ptr<Font> builtin(bool bold = false);
    /// Where builtin() looks first (the app passes its assets folder); then VELQOR_ASSETS,
    /// then ./assets, then the system's DejaVu folder.
    static void setAssetsDir(std::string dir);

    const std::string& name() const { return name_; }
    /// Sizes are em sizes in the caller's units.
    float ascent(float size) const { return ascent_ * scale(size); }
    float descent(float size) const { return descent_ * scale(size); } // negative
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * scale(size); }
    float advance(char32_t cp, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    bool hasGlyph(char32_t cp) const { return metrics(cp).index != 0; }

    /// The atlas for glyphs `pixelSize` pixels high (clamped to 4..200).
    const Atlas& atlas(int pixelSize);

private:
    struct Metrics {
        int index = 0;
        int advance = 0;
    };
    Font() = default;
    float scale(float size) const { return size * unitsToEm_; }
    const Metrics& metrics(char32_t cp) const;

    std::string name_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float unitsToEm_ = 0; // em per font unit
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<char32_t, Metrics> metrics_;
    std::map<int, Atlas> atlases_;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace engine
