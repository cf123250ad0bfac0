/*
 * Paints the sprites pixel by pixel in code. Each sprite function owns a static slot, and cached
 * runs the painting only while that slot is empty. draw then asks a paint function for the colour
 * at every pixel centre, and that function stacks shapes back to front with over. Most shapes are
 * signed distances in pixels, so 0.5 minus the distance is the covered share of a pixel, which
 * gives edges one pixel wide. The order of the over calls is the layer order.
 */
#include "content/minigame/LanoraArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace content::lanora {

using engine::Color;

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance to a rounded box centred at the origin (negative inside).
float roundedBox(float x, float y, float halfW, float halfH, float r) {
    // The box is shrunk by r, measured against, then grown back by r, which rounds the corners.
    // For a 22 x 44 box with r 11, the point (22, 0) gives qx 11 and qy -33, so 11 + 0 - 11 = 0:
    // exactly on the edge.
    float qx = std::fabs(x) - halfW + r, qy = std::fabs(y) - halfH + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Alpha takes the larger of the two values instead of adding up, so a translucent line painted on
// the opaque road leaves the road opaque.
Color over(Color dst, Color src, float coverage) {
    float a = src.a * clamp01(coverage);
    return {dst.r + (src.r - dst.r) * a, dst.g + (src.g - dst.g) * a, dst.b + (src.b - dst.b) * a,
            std::max(dst.a, a)};
}

// A sprite of w x h pixels whose colour at each pixel centre (x right, y up, in pixels from
// the centre) comes from `paint`.
engine::SpritePtr draw(const std::string& name, int w, int h, float pixelsPerUnit,
                       const std::function<Color(float, float)>& paint) {
    auto tex = std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32, name);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->setPixel(x, y, paint(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f));
    tex->apply();
    auto sprite = engine::Sprite::fromTexture(tex);
    sprite->setPixelsPerUnit(pixelsPerUnit);
    return sprite;
}

// The slot is a static of the calling function, so all callers share one sprite object, and a
// change made to it shows everywhere it is used.
engine::SpritePtr cached(engine::SpritePtr& slot, const std::function<engine::SpritePtr()>& make) {
    if (!slot)
        slot = make();
    return slot;
}

} // namespace

engine::SpritePtr carSprite(bool red) {
    static engine::SpritePtr slots[2];
    return cached(slots[red ? 1 : 0], [red] {
        const Color body = red ? Color(0.93f, 0.26f, 0.33f) : Color(0.22f, 0.62f, 0.97f);
        const Color dark = red ? Color(0.55f, 0.10f, 0.16f) : Color(0.08f, 0.30f, 0.55f);
        const Color glass{0.12f, 0.14f, 0.22f}, tyre{0.06f, 0.06f, 0.08f};
        const Color light{1.0f, 0.95f, 0.65f}, rear{1.0f, 0.35f, 0.30f};
        // 52 x 92 pixels at 34 a unit come to about 1.53 x 2.71 units.
        return draw(red ? "LanoraRedCar" : "LanoraBlueCar", 52, 92, 34, [=](float x, float y) {
            Color c{0, 0, 0, 0};
            // Tyres peek out at the four corners.
            for (float wy : {-26.0f, 26.0f})
                c = over(c, tyre, 0.5f - roundedBox(x, y - wy, 25.0f, 9.0f, 3.0f));
            c = over(c, dark, 0.5f - roundedBox(x, y, 22.0f, 44.0f, 11.0f));
            // Smaller than the dark shape and one pixel lower, so a dark rim stays visible: 2.5
            // pixels at the sides, 4 at the front and 2 at the back.
            c = over(c, body, 0.5f - roundedBox(x, y + 1.0f, 19.5f, 41.0f, 10.0f));
            // Subtracting 13 puts the centre at y = +13, so the car's front points up.
            c = over(c, glass, 0.5f - roundedBox(x, y - 13.0f, 15.0f, 8.0f, 4.0f)); // windscreen
            c = over(c, glass, 0.5f - roundedBox(x, y + 22.0f, 13.0f, 5.0f, 3.0f)); // rear
            c = over(c, dark, 0.5f - roundedBox(x, y + 4.0f, 13.0f, 9.0f, 3.0f));   // roof
            for (float lx : {-12.0f, 12.0f}) {
                c = over(c, light, 0.5f - roundedBox(x - lx, y - 41.0f, 5.0f, 2.5f, 2.0f));
                c = over(c, rear, 0.5f - roundedBox(x - lx, y + 42.0f, 4.5f, 1.8f, 1.5f));
            }
            return c;
        });
    });
}

engine::SpritePtr catchSprite() {
    static engine::SpritePtr slot;
    return cached(slot, [] {
        return draw("LanoraCatch", 96, 96, 96 / 1.5f, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            Color c{0, 0, 0, 0};
            // over clamps the coverage, so 47 - r is full up to radius 46 and gone at 47. Only
            // white and grey are used, so a tint keeps the rings apart.
            c = over(c, Color(1, 1, 1), 47.0f - r);
            c = over(c, Color(0.72f, 0.72f, 0.72f), 33.0f - r);
            c = over(c, Color(1, 1, 1), 21.0f - r);
            return c;
        });
    });
}

engine::SpritePtr dodgeSprite() {
    static engine::SpritePtr slot;
    return cached(slot, [] {
        return draw("LanoraDodge", 96, 96, 96 / 1.5f, [](float x, float y) {
            Color c{0, 0, 0, 0};
            // The half size of 46.5 equals the catch piece's radius at half coverage, so both
            // kinds look equally wide.
            c = over(c, Color(1, 1, 1), 0.5f - roundedBox(x, y, 46.5f, 46.5f, 12.0f));
            c = over(c, Color(0.62f, 0.62f, 0.62f), 0.5f - roundedBox(x, y, 32.0f, 32.0f, 6.0f));
            c = over(c, Color(1, 1, 1), 0.5f - roundedBox(x, y, 18.0f, 18.0f, 3.0f));
            return c;
        });
    });
}

engine::SpritePtr roadSprite() {
    static engine::SpritePtr slot;
    return cached(slot, [] {
        // 20 pixels a unit: 10.8 x 20 units, dashes 2 units long every 4, so the piece tiles.
        return draw("LanoraRoad", 216, 400, 20, [](float x, float y) {
            Color c{0.15f, 0.16f, 0.25f, 1};
            const float ux = x / 20.0f, uy = y / 20.0f;
            // The two halves are a shade apart, one per car.
            if (ux < 0)
                c = Color(0.17f, 0.15f, 0.24f, 1);
            // fmod keeps the sign of its input, so 100 is added to keep the phase positive; being
            // a multiple of 4, it does not shift the dashes. The bottom edge (-10) and the top
            // edge (+10) both give phase 2, so stacked pieces join.
            const float phase = std::fmod(uy + 100.0f, 4.0f);
            const bool dash = phase < 2.0f;
            for (float lx : {-2.655f, 2.655f})
                if (dash)
                    c = over(c, Color(0.55f, 0.58f, 0.72f, 0.55f),
                             0.5f - (std::fabs(ux - lx) - 0.07f) * 20);
            // Distances are in units here; times 20 turns them back into pixels for the soft edge.
            for (float lx : {-0.12f, 0.12f})
                c = over(c, Color(0.95f, 0.80f, 0.35f, 0.8f),
                         0.5f - (std::fabs(ux - lx) - 0.05f) * 20);
            for (float lx : {-5.3f, 5.3f})
                c = over(c, Color(0.85f, 0.87f, 0.95f, 0.7f),
                         0.5f - (std::fabs(ux - lx) - 0.08f) * 20);
            return c;
        });
    });
}

engine::SpritePtr speakerSprite(bool on) {
    static engine::SpritePtr slots[2];
    return cached(slots[on ? 1 : 0], [on] {
        return draw(on ? "LanoraSoundOn" : "LanoraSoundOff", 64, 64, 100, [on](float x, float y) {
            Color c{0, 0, 0, 0};
            const Color ink{1, 1, 1, 1};
            c = over(c, ink, 0.5f - roundedBox(x + 14, y, 6, 8, 1.5f));
            // The cone: a trapezoid widening to the right.
            const float cx = x + 4;
            // The cone runs from x = -8, where the box ends, to x = 4. Its half height grows from
            // 4.4 to 15.2 pixels, and the second factor softens the right edge.
            if (cx > -4 && cx < 8)
                c = over(c, ink, clamp01(0.5f + (8 + cx * 0.9f) - std::fabs(y)) * clamp01(8 - cx));
            if (on) {
                for (float rr : {14.0f, 22.0f}) {
                    // Distance to a circle around (-2, 0); keeping only x > 8 leaves the arcs to
                    // the right of the cone.
                    const float d = std::fabs(std::sqrt((x + 2) * (x + 2) + y * y) - rr);
                    if (x > 8)
                        c = over(c, ink, 2.2f - d);
                }
            } else {
                for (float s : {1.0f, -1.0f}) {
                    // Distance to a diagonal through (17, 0), with 1.414 standing for the root of
                    // two; the 9-pixel limits cut both strokes to a cross.
                    const float d = std::fabs((x - 17) - s * y) / 1.414f;
                    if (std::fabs(x - 17) < 9 && std::fabs(y) < 9)
                        c = over(c, ink, 2.5f - d);
                }
            }
            return c;
        });
    });
}

} // namespace content::lanora
