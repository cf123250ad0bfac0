/*
 * Loads TrueType files through stb_truetype, answers metric queries and bakes glyph atlases. A
 * loaded font keeps the whole file in memory, because stb's font info points into those bytes
 * rather than copying them. Metrics are cached per code point in font units and scaled to the
 * asked size on each call, while atlases are cached per pixel size. Both caches fill on first use
 * without a lock, so a font must be used from one thread at a time.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Kept private to this file so no other user of stb in the program can clash with it.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// Wraps the stb type so that the header can hold it by pointer without including stb_truetype.
struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

// A function-local static is built on the first call, so the setting can be used during the
// start-up of other globals too.
std::string& assetsDirSetting() {
    static std::string dir;
    return dir;
}

// What the atlases hold: ASCII, Latin-1 and Latin Extended-A (Turkish letters included),
// and the common typographic marks.
constexpr char32_t kExtraMarks[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                    0x201D, 0x2022, 0x2026, 0x20AC, 0x2122};

} // namespace

// Defaulted here because unique_ptr can only destroy Info where that type is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Font not found: " + path);
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (f->data_.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        log::error("Not a TrueType font: " + path);
        return nullptr;
    }
    f->name_ = std::filesystem::path(path).stem().string();
    // The factor for a size of 1: a font with 2048 units per em gives 1/2048, so an advance of
    // 1024 units at size 32 becomes 16.
    f->unitsToEm_ = stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
    stbtt_GetFontVMetrics(&f->info_->font, &f->ascent_, &f->descent_, &f->lineGap_);
    return f;
}

void Font::setAssetsDir(std::string dir) {
    assetsDirSetting() = std::move(dir);
}

// Each face is searched for once and the outcome is kept, even a failure. setAssetsDir() therefore
// has to run before the first call for a face to have an effect on it.
std::shared_ptr<Font> Font::builtin(bool bold) {
    static std::shared_ptr<Font> cache[2];
    static bool tried[2] = {false, false};
    int i = bold ? 1 : 0;
    if (cache[i] || tried[i])
        return cache[i];
    tried[i] = true;
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::filesystem::path> places;
    if (!assetsDirSetting().empty())
        places.push_back(std::filesystem::path(assetsDirSetting()) / "fonts" / file);
    if (const char* env = std::getenv("VELQOR_ASSETS"))
        places.push_back(std::filesystem::path(env) / "fonts" / file);
    places.push_back(std::filesystem::path("assets") / "fonts" / file);
    places.push_back(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file);
    for (const auto& p : places) {
        // With an error code, exists() answers false for a path it can't examine instead of
        // throwing, and the search moves on. A file that exists but fails to load doesn't end the
        // search either.
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) {
            cache[i] = load(p.string());
            if (cache[i])
                return cache[i];
        }
    }
    log::error("The shipped font " + file + " was not found; text will not show");
    return nullptr;
}

// A code point the font lacks is cached as well, with glyph index 0, which is what hasGlyph()
// tests. The returned reference stays valid as the cache grows, since unordered_map doesn't move
// its elements.
const Font::Metrics& Font::metrics(char32_t cp) const {
    auto it = metrics_.find(cp);
    if (it != metrics_.end())
        return it->second;
    Metrics m;
    m.index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->font, m.index, &m.advance, &lsb);
    return metrics_.emplace(cp, m).first->second;
}

float Font::advance(char32_t cp, float size) const {
    return static_cast<float>(metrics(cp).advance) * scale(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
    int a = metrics(left).index, b = metrics(right).index;
    // Index 0 is the missing-glyph box, which has no meaningful kerning pairs.
    if (!a || !b)
        return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, a, b)) * scale(size);
}

const Font::Atlas& Font::atlas(int pixelSize) {
    // Clamping comes before the lookup, so requests for 200 and 500 share one entry. The atlas
    // records the clamped size, and its glyph boxes are in pixels of that size.
    pixelSize = std::clamp(pixelSize, 4, 200);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end())
        return it->second;

    std::vector<int> extra(std::begin(kExtraMarks), std::end(kExtraMarks));
    // 95 ASCII, 224 Latin and 10 extra code points, 329 in all.
    const int counts[3] = {126 - 32 + 1, 383 - 160 + 1, static_cast<int>(extra.size())};
    // Sized once and not resized afterwards, because the three ranges hold pointers into
    // consecutive slices of it.
    std::vector<stbtt_packedchar> chars(
        static_cast<std::size_t>(counts[0] + counts[1] + counts[2]));
    stbtt_pack_range ranges[3] = {};
    // Negative sizes ask stb for em sizes, matching the metrics above.
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = counts[0];
    ranges[0].chardata_for_range = chars.data();
    ranges[1] = ranges[0];
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = counts[1];
    ranges[1].chardata_for_range = chars.data() + counts[0];
    ranges[2] = ranges[0];
    ranges[2].first_unicode_codepoint_in_range = 0;
    // When this array is set, stb takes the code points from it and ignores the first-code-point
    // field.
    ranges[2].array_of_unicode_codepoints = extra.data();
    ranges[2].num_chars = counts[2];
    ranges[2].chardata_for_range = chars.data() + counts[0] + counts[1];

    // Start from a square that should hold every glyph and grow until they fit.
    const float glyphArea = (pixelSize + 2.0f) * (pixelSize * 0.8f + 2.0f);
    // At 32 pixels the estimate is 34 * 27.6 * 329 * 1.1, about 340,000 pixels. A 512 square holds
    // 262,144, so the width becomes 1024.
    int w = 64;
    while (static_cast<float>(w) * w < glyphArea * static_cast<float>(chars.size()) * 1.1f)
        w *= 2;
    int h = w;
    std::vector<unsigned char> bitmap;
    for (;;) {
        // Cleared on each try, as a failed pack may already have drawn some glyphs. Only the
        // height grows, and it stops growing at 4096 whatever the result.
        bitmap.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_pack_context pc;
        // The padding of 1 keeps neighbouring glyphs apart, so filtered sampling at an edge
        // doesn't pick up the next glyph.
        bool ok = stbtt_PackBegin(&pc, bitmap.data(), w, h, 0, 1, nullptr) != 0;
        if (ok) {
            stbtt_PackSetOversampling(&pc, 1, 1);
            ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 3) != 0;
            stbtt_PackEnd(&pc);
        }
        if (ok || h >= 4096)
            break;
        h *= 2;
    }

    // Above the glyphs, a few rows of opaque white: the UI's plain panels and the text on
    // them then draw from this one texture, in one draw.
    constexpr int kWhiteRows = 4;
    const int texH = h + kWhiteRows;
    Atlas a;
    a.pixelSize = pixelSize;
    a.texture = std::make_shared<Texture>(w, texH, TextureFormat::RGBA32,
                                          name_ + "@" + std::to_string(pixelSize));
    auto& px = a.texture->pixels();
    std::fill(px.begin() + static_cast<std::ptrdiff_t>(h) * w * 4, px.end(), std::uint8_t{255});
    // Points at the middle of the white band, so filtering around it reads only white. With h =
    // 1024 the v coordinate is 1026 / 1028.
    a.texture->whiteTexelUv = {2.0f / static_cast<float>(w),
                               (static_cast<float>(h) + kWhiteRows * 0.5f) / texH};
    for (int y = 0; y < h; ++y) {
        // stb packs rows top first; textures keep the bottom row first.
        const unsigned char* src = &bitmap[static_cast<std::size_t>(h - 1 - y) * w];
        std::uint8_t* dst = &px[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            // Colour is white even where coverage is zero, so blending between texels changes only
            // the alpha and leaves no dark fringe.
            dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x];
        }
    }
    a.texture->apply();

    auto addRange = [&](const stbtt_pack_range& r) {
        for (int i = 0; i < r.num_chars; ++i) {
            const stbtt_packedchar& pc = r.chardata_for_range[i];
            char32_t cp = r.array_of_unicode_codepoints
                              ? static_cast<char32_t>(r.array_of_unicode_codepoints[i])
                              : static_cast<char32_t>(r.first_unicode_codepoint_in_range + i);
            Glyph g;
            // stb's offsets run downwards from the baseline, so the lower edge yoff2 is negated to
            // become the box's bottom. Offsets x 1 to 9 and y -12 to 3 give a box at (1, -3), 8
            // wide and 15 high.
            g.box = {pc.xoff, -pc.yoff2, pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff};
            // Rows were flipped within h, but v is divided by texH because the white rows make the
            // texture taller. With h = 1024, rows 10 to 25 start at 999 / 1028 and span 15 / 1028.
            g.uv = {static_cast<float>(pc.x0) / w, static_cast<float>(h - pc.y1) / texH,
                    static_cast<float>(pc.x1 - pc.x0) / w,
                    static_cast<float>(pc.y1 - pc.y0) / texH};
            a.glyphs.emplace(cp, g);
        }
    };
    for (const auto& r : ranges)
        addRange(r);
    // A map doesn't move its entries, so the reference stays valid for the font's lifetime while
    // other sizes are added.
    return atlases_.emplace(pixelSize, std::move(a)).first->second;
}

} // namespace engine
