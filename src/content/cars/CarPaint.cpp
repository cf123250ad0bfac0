/*
 * Bakes a car body's factory paint into a texture on the CPU. A first pass fills the panels
 * triangle by triangle with a finish worked out per pixel, and puts dark glass on top; a second
 * pass darkens panel gaps, door seams and handles. Points pass through three spaces: a panel's
 * flat coordinates, texture coordinates, and pixels. The line pass multiplies what is already in
 * the image, so it has to come after the fills. The float image is turned into bytes only at the
 * very end.
 */
#include "content/cars/CarPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace content {

using engine::Color;
using engine::Vector2;

namespace {

/// A float RGB working image in texture space (row 0 = v 0).
class PaintImage {
public:
    // The cast comes before the multiplication, so the pixel count is worked out in size_t and not
    // in int.
    explicit PaintImage(int size) : n_(size), px_(static_cast<std::size_t>(size) * size) {}

    int size() const { return n_; }
    // There is no bounds check here; triangle and line clip their ranges to the image before they
    // reach it.
    Color& at(int x, int y) { return px_[static_cast<std::size_t>(y) * n_ + x]; }
    void fill(Color c) { std::fill(px_.begin(), px_.end(), c); }

    Vector2 toPixels(Vector2 uv) const { return {uv.x * n_, uv.y * n_}; }
    Vector2 toUv(int x, int y) const {
        // The half pixel gives the pixel's centre, the same point the coverage tests use, so
        // colour and coverage agree.
        return {(static_cast<float>(x) + 0.5f) / n_, (static_cast<float>(y) + 0.5f) / n_};
    }

    /// Every pixel whose centre lies in triangle (a, b, c) (texture coordinates), and a band
    /// of `grow` pixels round it so the panel's colour reaches under its margin.
    void triangle(Vector2 a, Vector2 b, Vector2 c, float grow,
                  const std::function<void(int, int, Vector2)>& shade) {
        const Vector2 pa = toPixels(a), pb = toPixels(b), pc = toPixels(c);
        // The box is the corners' extent widened by `grow` and clipped to the image. A triangle
        // wholly off one side leaves the low bound above the high one, and the loops do nothing.
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}) - grow)));
        const int x1 =
            std::min(n_ - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}) + grow)));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}) - grow)));
        const int y1 =
            std::min(n_ - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}) + grow)));
        // Twice the signed area; its sign tells the winding, which inside needs. A triangle with
        // practically no area is dropped, band included.
        const float area = edge(pa, pb, pc);
        if (std::fabs(area) < 1e-9f)
            return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p{x + 0.5f, y + 0.5f};
                bool in = inside(p, pa, pb, pc, area);
                // The band is measured to the edges as segments, so it rounds the corners. With
                // `grow` at 0, as for the glass, only pixels whose centre is covered are painted.
                if (!in && grow > 0)
                    in = segmentDistance(p, pa, pb) <= grow || segmentDistance(p, pb, pc) <= grow ||
                         segmentDistance(p, pc, pa) <= grow;
                if (in)
                    shade(x, y, toUv(x, y));
            }
    }

    /// Darkens pixels within `halfWidth` pixels of segment a-b (texture coordinates).
    void line(Vector2 a, Vector2 b, float halfWidth, float factor) {
        const Vector2 pa = toPixels(a), pb = toPixels(b);
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min(pa.x, pb.x) - halfWidth - 1)));
        const int x1 =
            std::min(n_ - 1, static_cast<int>(std::ceil(std::max(pa.x, pb.x) + halfWidth + 1)));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min(pa.y, pb.y) - halfWidth - 1)));
        const int y1 =
            std::min(n_ - 1, static_cast<int>(std::ceil(std::max(pa.y, pb.y) + halfWidth + 1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = segmentDistance({x + 0.5f, y + 0.5f}, pa, pb);
                if (d > halfWidth + 0.5f)
                    continue;
                // Soft edge: full strength inside, fading over the last half pixel.
                const float k = std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f);
                // k is 1 up to halfWidth - 0.5 and reaches 0 at halfWidth + 0.5. With halfWidth
                // 0.9 and factor 0.55, a pixel at distance 1.0 gets k = 0.4 and f = 1 - 0.45 * 0.4
                // = 0.82. Lines that cross multiply, so the crossing is darker than either line.
                const float f = 1 - (1 - factor) * k;
                Color& c = at(x, y);
                c = Color(c.r * f, c.g * f, c.b * f, 1);
            }
    }

    engine::TexturePtr toTexture(const std::string& name) const {
        auto tex = std::make_shared<engine::Texture>(n_, n_, engine::TextureFormat::RGBA32, name);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n_) * n_ * 4);
        // Rows are copied in order without a flip, so row 0 stays at v = 0. Alpha is written as
        // fully opaque whatever the working colour holds.
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const Color c = px_[i];
            bytes[i * 4 + 0] = byteOf(c.r);
            bytes[i * 4 + 1] = byteOf(c.g);
            bytes[i * 4 + 2] = byteOf(c.b);
            bytes[i * 4 + 3] = 255;
        }
        tex->setPixels(n_, n_, engine::TextureFormat::RGBA32, std::move(bytes));
        tex->apply();
        return tex;
    }

private:
    static std::uint8_t byteOf(float v) {
        // The clamp keeps factors above 1 from leaving the byte's range; 0.5 becomes 127.5 and
        // rounds to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    static float edge(Vector2 a, Vector2 b, Vector2 p) {
        // Cross product of ab and ap: positive on one side of the line, negative on the other,
        // zero on it.
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    static bool inside(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float area) {
        // Multiplying by the winding's sign lets both windings pass. Zero counts as inside, so a
        // pixel centre on an edge shared by two triangles is not missed by both.
        const float s = area > 0 ? 1.0f : -1.0f;
        return edge(a, b, p) * s >= 0 && edge(b, c, p) * s >= 0 && edge(c, a, p) * s >= 0;
    }
    static float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
        const Vector2 ab = b - a, ap = p - a;
        const float len2 = ab.sqrMagnitude();
        // t is the nearest point's place along the segment, held between its ends. A segment of
        // zero length takes t = 0, which gives the distance to a and avoids dividing by zero.
        const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
        return (ap - ab * t).magnitude();
    }

    int n_;
    std::vector<Color> px_;
};

// A fixed grain so the paint does not look like flat plastic (the same every run).
float grainNoise(int x, int y) {
    // The hash relies on unsigned wraparound, which is well defined, and depends on the pixel
    // position alone.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low ten bits, 0 to 1023, are mapped to -0.5 to 0.5.
    return static_cast<float>((h ^ (h >> 16)) & 1023u) / 1023.0f - 0.5f;
}

Color scaled(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, 1);
}

const Color kGlass = Color(0.06f, 0.07f, 0.09f);
const Color kLiner = Color(0.15f, 0.15f, 0.16f);
const Color kUnder = Color(0.06f, 0.06f, 0.06f);

Color finishAt(const CarDesign& design, const BodyPanel& p, Vector2 flat, int x, int y) {
    // The noise spans one unit, so the brightness varies by at most 1.25 percent either way.
    const float grain = 1 + 0.025f * grainNoise(x, y);
    switch (p.finish) {
    case BodyPanel::Finish::Underside:
        return kUnder;
    case BodyPanel::Finish::Liner: {
        // Ribbed floor: lighter ridges along the bed every 12 cm across it.
        const float rib = std::fabs(std::fmod(std::fabs(flat.x) + 0.06f, 0.12f) - 0.06f);
        // `rib` is the distance to the nearest multiple of 0.12: x = 0.13 gives 0.01, below 0.012,
        // so it is on a ridge. Each ridge is 2.4 cm wide.
        return scaled(kLiner, (rib < 0.012f ? 1.35f : 1.0f) * grain);
    }
    case BodyPanel::Finish::Shaded: {
        // Sides darken towards the sills, as they do under a sky.
        const float belt = design.cabin.baseY;
        const float t =
            std::clamp((flat.y - design.sillY) / std::max(belt - design.sillY, 0.1f), 0.0f, 1.0f);
        // Brightness runs from 0.80 at the sill to 1.02 at the belt and stays there above it. On
        // the roadster, sill 0.24 and belt 0.80, a point at y 0.52 has t = 0.5 and gets 0.91.
        return scaled(design.paint, (0.80f + 0.22f * t) * grain);
    }
    case BodyPanel::Finish::Paint:
        break;
    }
    if (p.striped) {
        const float ax = std::fabs(flat.x);
        // Two bands 15 cm wide, mirrored about flat.x = 0 with 14 cm of body colour between them.
        // Only the Paint finish gets this far, as the other cases return.
        if (ax > 0.07f && ax < 0.22f)
            return scaled(design.stripe, grain);
    }
    return scaled(design.paint, 1.04f * grain);
}

bool sameEdge(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // The limit is on the squared distance, so points closer than 0.0001 count as the same. Both
    // directions are tried, because neighbours with the same winding run along a shared edge in
    // opposite directions.
    auto near = [](Vector2 p, Vector2 q) { return (p - q).sqrMagnitude() < 1e-8f; };
    return (near(a, c) && near(b, d)) || (near(a, d) && near(b, c));
}

} // namespace

engine::TexturePtr makePaintTexture(const CarDesign& design, const CarBody& body, int size) {
    PaintImage img(size);
    img.fill(scaled(design.paint, 0.9f)); // margins take the paint so filtering shows no seams
    const float grow = 1.5f;              // pixels of panel colour spread into the margin

    for (const BodyPanel& p : body.panels) {
        // The spread bands of neighbouring triangles overlap, which does no harm: the colour
        // depends only on the panel and the pixel, so painting a pixel twice gives the same
        // result.
        for (const PanelPolygon& poly : p.polygons)
            for (const auto& tri : detail::triangulate(poly.flat))
                img.triangle(p.flatToUv(poly.flat[tri[0]]), p.flatToUv(poly.flat[tri[1]]),
                             p.flatToUv(poly.flat[tri[2]]), grow, [&](int x, int y, Vector2 uv) {
                                 img.at(x, y) = finishAt(design, p, p.uvToFlat(uv), x, y);
                             });
        // Glass under the panes.
        for (const auto& dark : p.darkAreas)
            for (const auto& tri : detail::triangulate(dark))
                img.triangle(p.flatToUv(dark[tri[0]]), p.flatToUv(dark[tri[1]]),
                             p.flatToUv(dark[tri[2]]), 0,
                             [&](int x, int y, Vector2) { img.at(x, y) = kGlass; });
    }

    // Panel gaps: the outline of each painted panel (edges no other polygon of it shares).
    for (const BodyPanel& p : body.panels) {
        if (p.finish == BodyPanel::Finish::Underside)
            continue;
        // Edges are compared within one panel only, so the border between two panels is drawn on
        // each of them. An edge counts as shared only if both ends match; a partial overlap still
        // gets a line.
        for (std::size_t i = 0; i < p.polygons.size(); ++i) {
            const auto& f = p.polygons[i].flat;
            for (std::size_t e = 0; e < f.size(); ++e) {
                const Vector2 a = f[e], b = f[(e + 1) % f.size()];
                bool shared = false;
                for (std::size_t j = 0; j < p.polygons.size() && !shared; ++j) {
                    if (j == i)
                        continue;
                    const auto& g = p.polygons[j].flat;
                    for (std::size_t k = 0; k < g.size() && !shared; ++k)
                        shared = sameEdge(a, b, g[k], g[(k + 1) % g.size()]);
                }
                // Widths are in pixels, not metres, so a larger texture gets finer gaps.
                if (!shared)
                    img.line(p.flatToUv(a), p.flatToUv(b), 0.9f, 0.55f);
            }
        }
        for (const auto& seam : p.seams)
            img.line(p.flatToUv(seam[0]), p.flatToUv(seam[1]), 0.8f, 0.45f);
        for (const auto& h : p.handles) {
            const Vector2 a = p.flatToUv(h[0]), b = p.flatToUv(h[1]);
            // Fills the handle with level lines half a pixel apart. Their darkening multiplies, so
            // the middle ends up near a tenth of the paint, well below 0.35. The first corner must
            // have the lower v, or the loop draws nothing.
            for (float v = a.y; v <= b.y; v += 0.5f / size)
                img.line({a.x, v}, {b.x, v}, 0.6f, 0.35f);
        }
    }
    return img.toTexture(paintTextureName(design.model));
}

} // namespace content
