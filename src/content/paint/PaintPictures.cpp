/*
 * Draws the brush stamps, decals, pointer and cursor, and stores them as sprites in the resources.
 * A Shape is a function giving a signed distance; small builders make or resize shapes, and
 * Picture composites them in call order into a float buffer that toTexture turns into bytes. The
 * public functions hand a drawing function to cached, which runs it only if the path holds no
 * sprite yet. Coordinates span -1..1 whatever the pixel size, so a picture's resolution can change
 * without touching its shapes. Brushes are plain white with their form in the alpha, while decals
 * carry their own colours.
 */
#include "content/paint/PaintPictures.h"

#include "engine/core/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace content {

using engine::Color;
using engine::Sprite;
using engine::SpritePtr;
using engine::Texture;
using engine::TextureFormat;
using engine::Vector2;

namespace {

constexpr int kBrushPixels = 128;
constexpr int kDecalPixels = 256;

/// A signed distance in picture units (the picture spans -1..1): negative inside.
using Shape = std::function<float(Vector2)>;

/// A float RGBA picture spanning -1..1 on both axes (row 0 at the bottom), painted with
/// anti-aliased shapes composited over one another.
class Picture {
public:
    explicit Picture(int size)
        : n_(size), px_(static_cast<std::size_t>(size) * size, Color(0, 0, 0, 0)) {}

    // Later calls lie on top of earlier ones. colour is asked only for pixels the shape touches.
    void draw(const Shape& shape, const std::function<Color(Vector2)>& colour) {
        const float pixel = 2.0f / static_cast<float>(n_);
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x) {
                const Vector2 p{(x + 0.5f) * pixel - 1, (y + 0.5f) * pixel - 1};
                // Dividing by the pixel's size turns the distance into pixels: a centre on the
                // edge is half covered, and one half a pixel outside is not covered at all.
                const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0)
                    continue;
                Color c = colour(p);
                c.a *= cover;
                Color& d = at(x, y);
                // Colours are stored without alpha multiplied in, hence the division by a.
                // Half-covered white over a clear pixel gives a = 0.5 and a colour of 0.5 / 0.5 =
                // 1, so the edge stays white instead of turning grey.
                const float a = c.a + d.a * (1 - c.a);
                // Zero is possible when a fully clear colour meets a clear pixel; the check avoids
                // dividing by it.
                if (a > 0) {
                    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
                    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
                    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
                }
                d.a = a;
            }
    }
    void draw(const Shape& shape, Color colour) {
        draw(shape, [colour](Vector2) { return colour; });
    }
    /// A white picture whose alpha is `alpha(p)` (0..1).
    void alphaMask(const std::function<float(Vector2)>& alpha) {
        // This replaces every pixel, colour and alpha, so anything drawn before it is lost.
        const float pixel = 2.0f / static_cast<float>(n_);
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x) {
                const Vector2 p{(x + 0.5f) * pixel - 1, (y + 0.5f) * pixel - 1};
                at(x, y) = Color(1, 1, 1, std::clamp(alpha(p), 0.0f, 1.0f));
            }
    }

    std::shared_ptr<Texture> toTexture(const std::string& name) const {
        auto t = std::make_shared<Texture>(n_, n_, TextureFormat::RGBA32, name);
        std::vector<std::uint8_t>& out = t->pixels();
        // Pixel i fills bytes 4i to 4i + 3 in the same row order. A pixel with zero alpha is
        // written as white.
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const Color c = px_[i];
            // Fully clear pixels keep the colour of the shape they border, so the texture
            // filter does not darken the edges.
            out[i * 4 + 0] = byte(c.a > 0 ? c.r : 1);
            out[i * 4 + 1] = byte(c.a > 0 ? c.g : 1);
            out[i * 4 + 2] = byte(c.a > 0 ? c.b : 1);
            out[i * 4 + 3] = byte(c.a);
        }
        t->apply();
        return t;
    }

private:
    static std::uint8_t byte(float v) {
        // Clamping comes before the cast, as a value above 255 would wrap round in a byte.
        // Rounding makes 0.5 into 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    // No bounds check: x and y must lie in 0..n_ - 1.
    Color& at(int x, int y) { return px_[static_cast<std::size_t>(y) * n_ + x]; }

    int n_;
    std::vector<Color> px_;
};

// --- shapes -----------------------------------------------------------------------------

float length(Vector2 v) {
    return v.magnitude();
}

Shape circle(Vector2 c, float r) {
    return [c, r](Vector2 p) { return length(p - c) - r; };
}

Shape ring(Vector2 c, float r, float halfWidth) {
    // The absolute value measures from the circle line to both sides, so r 0.76 with halfWidth
    // 0.03 covers radii 0.73 to 0.79.
    return [c, r, halfWidth](Vector2 p) { return std::fabs(length(p - c) - r) - halfWidth; };
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a, ap = p - a;
    // t is the nearest point's place along the segment; clamping it makes the ends count as
    // points, which gives strokes their round caps. The two ends must differ, or this divides by
    // zero.
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab.sqrMagnitude(), 0.0f, 1.0f);
    return length(ap - ab * t);
}

/// A stroke of round-capped segments through `points`.
Shape strokes(std::vector<std::pair<Vector2, Vector2>> segments, float halfWidth) {
    return [segments = std::move(segments), halfWidth](Vector2 p) {
        // Starts far away, so an empty list of segments covers nothing.
        float d = 1e9f;
        for (const auto& [a, b] : segments)
            d = std::min(d, segmentDistance(p, a, b));
        return d - halfWidth;
    };
}

// The size of the distance comes from the nearest edge and its sign from counting the edges
// crossed by a ray towards +x: an odd count is inside. The points may run in either direction, and
// the last one is joined to the first by starting j at the end.
Shape polygon(std::vector<Vector2> pts) {
    return [pts = std::move(pts)](Vector2 p) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 a = pts[i], b = pts[j];
            d = std::min(d, segmentDistance(p, a, b));
            // Strict on one end only, so a ray through a corner counts it consistently. A level
            // edge fails the first test, which also keeps b.y - a.y from being zero in the
            // division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape roundedSquare(float half, float radius) {
    return [half, radius](Vector2 p) {
        // Measured against a square smaller by radius, which is taken off again at the end. With
        // half 0.95 and radius 0.12, the point (0.95, 0) gives 0.12 + 0 - 0.12 = 0.
        const float qx = std::fabs(p.x) - half + radius, qy = std::fabs(p.y) - half + radius;
        const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

// Moves the outline outwards by `by`, or inwards when it is negative. Outlines are made this way:
// a grown ink shape first, then the shape itself on top. The width is exact only where the shape
// returns true distances.
Shape grow(Shape s, float by) {
    return [s = std::move(s), by](Vector2 p) { return s(p) - by; };
}

std::vector<Vector2> starPoints(Vector2 c, float outer, float inner, float turnDeg = 90) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart take turns between outer and inner, which makes five tips; a
        // turn of 90 puts the first tip at the top.
        const float a = (turnDeg + 36.0f * i) * 3.14159265f / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

const Color kInk = Color::rgba8(20, 20, 24);
const Color kWhite = Color::rgba8(250, 250, 246);
const Color kRed = Color::rgba8(222, 38, 44);
const Color kYellow = Color::rgba8(255, 214, 40);
const Color kOrange = Color::rgba8(255, 128, 24);
const Color kBlue = Color::rgba8(28, 70, 170);

// --- brushes ----------------------------------------------------------------------------

float smooth01(float e0, float e1, float x) {
    // A ramp from 0 at e0 to 1 at e1, flat at both ends; e0 and e1 must differ.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Picture softRound() {
    Picture p(kBrushPixels);
    p.alphaMask([](Vector2 q) {
        const float r = length(q);
        // Solid up to radius 0.25, half clear at 0.625 and fully clear at 1, so the stamp has no
        // visible rim.
        return 1.0f - smooth01(0.25f, 1.0f, r);
    });
    return p;
}

Picture hardRound() {
    Picture p(kBrushPixels);
    p.draw(circle({0, 0}, 0.9f), Color::white());
    return p;
}

Picture spray() {
    Picture p(kBrushPixels);
    // The fixed seed repeats the same pattern on each run. The pattern also depends on the order
    // and number of the u(rng) calls, so adding one rearranges the dots.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 260; ++i) {
        Vector2 c{u(rng), u(rng)};
        const float r = length(c);
        // A dot at radius r is dropped with a chance of r squared: a quarter of them at 0.5, none
        // at the centre. The 0.95 limit cuts the corners of the square.
        if (r > 0.95f || u(rng) * 0.5f + 0.5f < r * r)
            continue; // denser in the middle
        p.draw(circle(c, 0.035f + 0.02f * (u(rng) * 0.5f + 0.5f)), Color::white());
    }
    return p;
}

Picture stripe() {
    // Long along x: stamps turn along the stroke, so a stroke of stripes is a clean band.
    Picture p(kBrushPixels);
    // The round caps add 0.22 to each end, so the band reaches 0.97 and stays inside the picture.
    p.draw(strokes({{{-0.75f, 0}, {0.75f, 0}}}, 0.22f), Color::white());
    return p;
}

Picture starBrush() {
    Picture p(kBrushPixels);
    p.draw(polygon(starPoints({0, 0}, 0.95f, 0.4f)), Color::white());
    return p;
}

Picture dots() {
    Picture p(kBrushPixels);
    for (int i = 0; i < 6; ++i) {
        const float a = i * 3.14159265f / 3;
        p.draw(circle({0.62f * std::cos(a), 0.62f * std::sin(a)}, 0.2f), Color::white());
    }
    p.draw(circle({0, 0}, 0.22f), Color::white());
    return p;
}

// --- decals -----------------------------------------------------------------------------

Picture numberBadge(const std::vector<std::pair<Vector2, Vector2>>& digit) {
    Picture p(kDecalPixels);
    // The white disc leaves an ink rim 0.09 wide, and the digit comes last so that it lies above
    // the red ring.
    p.draw(circle({0, 0}, 0.95f), kInk);
    p.draw(circle({0, 0}, 0.86f), kWhite);
    p.draw(ring({0, 0}, 0.76f, 0.03f), kRed);
    p.draw(strokes(digit, 0.11f), kInk);
    return p;
}

Picture flames() {
    Picture p(kDecalPixels);
    // Tongues of fire rising from a base: the flame's edge is the height of the tongues at
    // each x, drawn three times, smaller and lighter inwards.
    auto flame = [](float scale, float base) -> Shape {
        return [scale, base](Vector2 q) {
            const float x = q.x;
            // Runs from 0 to 1; the two cosines of different pitch give tongues of uneven height.
            const float tongues = 0.5f + 0.5f * std::cos(x * 9.0f) * std::cos(x * 2.3f);
            // At x = 0 tongues is 1, so a scale of 1 on a base of -0.45 reaches 0.75. The last
            // factor lowers the flames towards the sides.
            const float top = base + scale * (0.35f + 0.85f * tongues) * (1 - 0.45f * x * x);
            const float dTop = q.y - top;
            const float dBottom = -0.75f - q.y;
            const float dSide = std::fabs(x) - 0.95f;
            // max keeps only what lies below the top, above the base and between the sides. dTop
            // is a vertical gap, longer than the true distance on steep flanks, so it is scaled
            // down; in return, growing by 0.03 lifts a level top by about 0.067.
            return std::max({dTop * 0.45f, dBottom, dSide});
        };
    };
    p.draw(grow(flame(1.0f, -0.45f), 0.03f), kInk);
    p.draw(flame(1.0f, -0.45f),
           [](Vector2 q) { return q.y > 0.2f ? kRed : Color::rgba8(240, 70, 30); });
    // Smaller scales on lower bases nest the layers: at x = 0 the tops are 0.75, 0.29 and -0.17.
    p.draw(flame(0.7f, -0.55f), kOrange);
    p.draw(flame(0.4f, -0.65f), kYellow);
    return p;
}

Picture starDecal() {
    Picture p(kDecalPixels);
    auto star = polygon(starPoints({0, 0.02f}, 0.95f, 0.4f));
    p.draw(grow(star, 0.0f), kInk);
    // The border is cut inwards: the upper tip already reaches 0.97, so an ink outline grown by
    // 0.07 would leave the picture.
    p.draw(grow(star, -0.07f), kYellow);
    p.draw(polygon(starPoints({0, 0.02f}, 0.45f, 0.19f)), kWhite);
    return p;
}

Picture stars() {
    Picture p(kDecalPixels);
    const std::array<std::pair<Vector2, float>, 3> spots{
        {{{-0.45f, -0.3f}, 0.48f}, {{0.42f, -0.35f}, 0.36f}, {{0.05f, 0.42f}, 0.52f}}};
    const std::array<Color, 3> colours{kRed, kBlue, kWhite};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        auto s = polygon(starPoints(spots[i].first, spots[i].second, spots[i].second * 0.42f));
        // Outline and fill are finished for one star before the next begins, so a later star
        // covers an earlier one whole.
        p.draw(grow(s, 0.04f), kInk);
        p.draw(s, colours[i]);
    }
    return p;
}

Picture logo() {
    // The game's badge: a shield with a bold V.
    Picture p(kDecalPixels);
    auto shield = polygon({{-0.8f, 0.85f},
                           {0.8f, 0.85f},
                           {0.78f, 0.0f},
                           {0.5f, -0.55f},
                           {0.0f, -0.95f},
                           {-0.5f, -0.55f},
                           {-0.78f, 0.0f}});
    p.draw(grow(shield, 0.05f), kInk);
    p.draw(shield, kBlue);
    // The panel is inset by 0.12, and only its part above 0.3 is lighter; below that it blends
    // into the shield.
    p.draw(grow(shield, -0.12f),
           [](Vector2 q) { return q.y > 0.3f ? Color::rgba8(46, 104, 214) : kBlue; });
    p.draw(strokes({{{-0.42f, 0.55f}, {0.0f, -0.45f}}, {{0.0f, -0.45f}, {0.42f, 0.55f}}}, 0.12f),
           kYellow);
    return p;
}

Picture checkers() {
    Picture p(kDecalPixels);
    p.draw(roundedSquare(0.95f, 0.12f), kInk);
    p.draw(roundedSquare(0.87f, 0.08f), [](Vector2 q) {
        // Maps -1..1 to 0..5, giving five cells a side. Even sums are ink, so all four corner
        // cells are dark; the inset square trims the outer cells.
        const int cx = static_cast<int>(std::floor((q.x + 1) * 2.5f));
        const int cy = static_cast<int>(std::floor((q.y + 1) * 2.5f));
        return (cx + cy) % 2 == 0 ? kInk : kWhite;
    });
    return p;
}

Picture lightning() {
    Picture p(kDecalPixels);
    auto bolt = polygon({{0.25f, 0.95f},
                         {-0.55f, 0.0f},
                         {-0.05f, 0.0f},
                         {-0.35f, -0.95f},
                         {0.6f, 0.15f},
                         {0.08f, 0.15f},
                         {0.45f, 0.95f}});
    p.draw(grow(bolt, 0.06f), kInk);
    p.draw(bolt, kYellow);
    return p;
}

SpritePtr cached(engine::Resources& res, const std::string& path, const std::string& name,
                 float worldSize, const std::function<Picture()>& draw) {
    // The path alone decides: if it already holds a sprite, name, worldSize and draw are ignored.
    if (auto s = res.load<Sprite>(path))
        return s;
    auto sprite = Sprite::fromTexture(draw().toTexture(name));
    // Makes the picture worldSize units wide at any resolution; 128 pixels for a size of 1 give
    // 128 pixels a unit.
    sprite->setPixelsPerUnit(sprite->rect().width / worldSize);
    res.add<Sprite>(path, sprite);
    return sprite;
}

} // namespace

std::vector<SpritePtr> paintBrushes(engine::Resources& res) {
    const std::array<std::pair<const char*, Picture (*)()>, 6> list{{{"SoftRound", softRound},
                                                                     {"HardRound", hardRound},
                                                                     {"Spray", spray},
                                                                     {"Stripe", stripe},
                                                                     {"Star", starBrush},
                                                                     {"Dots", dots}}};
    // The sprites come back in the order of the list, so moving an entry changes the index of
    // those after it.
    std::vector<SpritePtr> out;
    for (const auto& [name, draw] : list)
        out.push_back(
            cached(res, std::string("Paint/Brushes/") + name, name, kBrushWorldSize, draw));
    return out;
}

std::vector<SpritePtr> paintDecals(engine::Resources& res) {
    // Digits are strokes in picture units: the 1 is a stem, a flag and a foot.
    const std::vector<std::pair<Vector2, Vector2>> one{{{0.05f, -0.45f}, {0.05f, 0.5f}},
                                                       {{0.05f, 0.5f}, {-0.2f, 0.3f}},
                                                       {{-0.2f, -0.45f}, {0.3f, -0.45f}}};
    const std::vector<std::pair<Vector2, Vector2>> seven{{{-0.3f, 0.45f}, {0.32f, 0.45f}},
                                                         {{0.32f, 0.45f}, {-0.05f, -0.48f}}};
    // The digit entries carry captured strokes, so this list needs std::function where the brushes
    // manage with plain function pointers.
    const std::array<std::pair<const char*, std::function<Picture()>>, 8> list{
        {{"Number1", [one] { return numberBadge(one); }},
         {"Number7", [seven] { return numberBadge(seven); }},
         {"Flames", flames},
         {"BigStar", starDecal},
         {"Stars", stars},
         {"Logo", logo},
         {"Checkers", checkers},
         {"Lightning", lightning}}};
    std::vector<SpritePtr> out;
    for (const auto& [name, draw] : list)
        out.push_back(
            cached(res, std::string("Paint/Decals/") + name, name, kDecalWorldSize, draw));
    return out;
}

SpritePtr pointerSprite(engine::Resources& res) {
    return cached(res, "Paint/Pointer", "Pointer", 1.0f, [] {
        Picture p(kBrushPixels);
        // The tip lies at (0.92, 0), so the unrotated pointer faces +x.
        auto arrow = polygon({{-0.9f, 0.22f},
                              {0.15f, 0.22f},
                              {0.15f, 0.6f},
                              {0.92f, 0.0f},
                              {0.15f, -0.6f},
                              {0.15f, -0.22f},
                              {-0.9f, -0.22f}});
        p.draw(grow(arrow, 0.07f), kInk);
        p.draw(arrow, kYellow);
        return p;
    });
}

SpritePtr brushCursorSprite(engine::Resources& res) {
    return cached(res, "Paint/Cursor", "BrushCursor", kBrushWorldSize, [] {
        Picture p(kBrushPixels);
        // The ink band covers 0.76 to 0.94 and the white one 0.805 to 0.895, which leaves dark
        // lines on both sides, so the ring shows on light and dark paint alike. It shares the
        // brushes' world size, so at equal scale it frames a stamp.
        p.draw(ring({0, 0}, 0.85f, 0.09f), kInk);
        p.draw(ring({0, 0}, 0.85f, 0.045f), kWhite);
        return p;
    });
}

} // namespace content
