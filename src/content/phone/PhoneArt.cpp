/*
 * Paints the phone's pictures pixel by pixel from simple shapes and hands them out as sprites. A
 * public function asks `cached` for a path; on a miss its lambda opens a clear Paint, lays shapes
 * down and cuts holes, and done() wraps the texture in a sprite that is then registered at that
 * path. Shapes are distance functions, joined with max to intersect them or turned into outlines
 * with abs. Later shapes cover earlier ones, so the order of calls is part of the picture. A
 * current Runtime is needed, since the sprites are kept in its resources.
 */
#include "content/phone/PhoneArt.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace content::phoneart {

using namespace engine;

namespace {

// --- distance fields, in pixels; negative inside ------------------------------------------

float circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// `hw` and `hh` are half sizes and `r` is the corner radius, which must not exceed either. For a
// box centred at 32, 29 with half sizes 19 and 13 and radius 4, the centre gives qx = -15 and qy =
// -9, so the result is -9 - 4 = -13: the nearest edge is 13 pixels away.
float box(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// `w` is half the thickness, and the ends come out round. `h` is how far along the line the
// nearest point lies, held to 0..1 so that it stays between the ends. The two ends must differ, as
// the squared length is a divisor.
float segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - w;
}

/// Inside all three edges of a counter-clockwise triangle.
float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float x0, float y0, float x1, float y1) {
        float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        return ((x - x0) * ey - (y - y0) * ex) / len; // > 0 right of the edge: outside
    };
    // The largest of the three edge distances decides. Corners given clockwise turn the signs
    // round, so no point is inside and nothing would be drawn. Past a corner the value is less
    // than the true distance, so a triangle grown by subtracting a number keeps sharp corners.
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

/// A picture being painted: straight-alpha RGBA, "over" blending by shape coverage.
struct Paint {
    int w, h;
    std::shared_ptr<Texture> tex;
    Paint(int width, int height, const std::string& name)
        : w(width), h(height),
          tex(std::make_shared<Texture>(width, height, TextureFormat::RGBA32, name)) {
        // Starts fully transparent, so pixels no shape touches stay see-through.
        tex->fill(Color::clear());
    }
    /// `sdf` takes pixel coordinates with the origin at the bottom left.
    void shape(const std::function<float(float, float)>& sdf, Color c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Measured at the pixel's centre, which gives a soft edge one pixel wide: a
                // distance of -0.5 or less is full cover, 0 is half and 0.5 or more is none.
                float cover = math::clamp01(0.5f - sdf(x + 0.5f, y + 0.5f));
                if (cover <= 0)
                    continue;
                float a = c.a * cover;
                Color d = tex->getPixel(x, y);
                // Dividing the mixed colour by the new alpha keeps it straight. White at half
                // cover over an empty pixel gives alpha 0.5 and still pure white, so edges get no
                // dark fringe; over opaque black it gives alpha 1 and mid grey.
                float outA = a + d.a * (1 - a);
                Color o(0, 0, 0, outA);
                // A shape colour with alpha 0 over an empty pixel would otherwise divide by zero.
                if (outA > 0) {
                    o.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
                    o.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
                    o.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
                }
                tex->setPixel(x, y, o);
            }
    }
    /// Cuts the shape out (makes it transparent).
    void erase(const std::function<float(float, float)>& sdf) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float cover = math::clamp01(0.5f - sdf(x + 0.5f, y + 0.5f));
                if (cover <= 0)
                    continue;
                Color d = tex->getPixel(x, y);
                // Fades the alpha by the cover and leaves the colour alone. It acts on everything
                // painted so far at this spot, so a shape meant to sit inside a hole has to be
                // painted after the cut.
                d.a *= 1 - cover;
                tex->setPixel(x, y, d);
            }
    }
    SpritePtr done() {
        tex->apply();
        return Sprite::fromTexture(tex);
    }
};

/// The sprite registered at `path`, made by `make` the first time.
SpritePtr cached(const std::string& path, const std::function<SpritePtr()>& make) {
    // The path is the sprite's whole identity: on a hit `make` is not run, so whatever changes the
    // picture, such as its size, has to be part of the path.
    Resources& res = Runtime::current().resources();
    if (auto s = res.load<Sprite>(path))
        return s;
    SpritePtr s = make();
    res.add<Sprite>(path, s);
    return s;
}

constexpr int kIcon = 64; // app icons are drawn at 64 x 64 pixels
const Color kGlyph = Color::white();

// The body spans y 16 to 42 and the bump on top starts at 39, so the two join. The hole of radius
// 9 is cut before the lens of 5.5 goes in, which leaves a gap of 3.5 around it.
void cameraGlyph(Paint& p) {
    p.shape([](float x, float y) { return box(x, y, 32, 29, 19, 13, 4); }, kGlyph);
    p.shape([](float x, float y) { return box(x, y, 32, 43, 7, 4, 2); }, kGlyph);
    p.erase([](float x, float y) { return circle(x, y, 32, 29, 9); });
    p.shape([](float x, float y) { return circle(x, y, 32, 29, 5.5f); }, kGlyph);
}

// Cutting a box 3 pixels smaller on each side turns the solid card into a frame. The hills and the
// sun come after the cut, or it would remove them.
void galleryGlyph(Paint& p) {
    p.shape([](float x, float y) { return box(x, y, 32, 32, 20, 16, 3); }, kGlyph);
    p.erase([](float x, float y) { return box(x, y, 32, 32, 17, 13, 1); });
    p.shape([](float x, float y) { return triangle(x, y, 16, 20, 30, 20, 23, 34); }, kGlyph);
    p.shape([](float x, float y) { return triangle(x, y, 24, 20, 48, 20, 37, 38); }, kGlyph);
    p.shape([](float x, float y) { return circle(x, y, 42, 40, 3.5f); }, kGlyph);
}

// The stems stand 5 pixels right of the note heads' centres, inside their radius of 6, so they
// join. The second note is 4 higher than the first, and the beam rises by the same 4.
void musicGlyph(Paint& p) {
    p.shape([](float x, float y) { return circle(x, y, 24, 20, 6); }, kGlyph);
    p.shape([](float x, float y) { return circle(x, y, 42, 24, 6); }, kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 29, 20, 29, 46, 1.8f); }, kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 47, 24, 47, 50, 1.8f); }, kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 29, 46, 47, 50, 3.0f); }, kGlyph);
}

// Taking abs of a circle's distance and subtracting 2 gives a ring 4 pixels thick. The meridian
// scales x by 2.4, so it reaches 18 / 2.4 = 7.5 pixels to each side; since scaled distances are no
// longer true pixels, it is divided by 1.6 to even out the stroke. The outer parallels, 10 from
// the centre, end about where the ring crosses them.
void internetGlyph(Paint& p) {
    p.shape([](float x, float y) { return std::abs(circle(x, y, 32, 32, 18)) - 2; }, kGlyph);
    p.shape(
        [](float x, float y) {
            // The meridian: a ring squeezed to a third of its width.
            return (std::abs(std::hypot((x - 32) * 2.4f, y - 32) - 18)) / 1.6f - 1.6f;
        },
        kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 14, 32, 50, 32, 1.6f); }, kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 18, 42, 46, 42, 1.4f); }, kGlyph);
    p.shape([](float x, float y) { return segment(x, y, 18, 22, 46, 22, 1.4f); }, kGlyph);
}

// max with y - 44 keeps the circle's lower half as the bowl. Its lowest point is 44 - 13 = 31,
// just where the stem begins, and the stem ends at 21 on top of the foot.
void trophyGlyph(Paint& p) {
    p.shape([](float x, float y) { return std::max(circle(x, y, 32, 44, 13), y - 44); }, kGlyph);
    p.shape([](float x, float y) { return box(x, y, 32, 44, 14, 2.5f, 1); }, kGlyph);
    p.shape([](float x, float y) { return std::abs(circle(x, y, 18, 40, 5)) - 1.6f; }, kGlyph);
    p.shape([](float x, float y) { return std::abs(circle(x, y, 46, 40, 5)) - 1.6f; }, kGlyph);
    p.shape([](float x, float y) { return box(x, y, 32, 26, 3, 5, 1); }, kGlyph);
    p.shape([](float x, float y) { return box(x, y, 32, 18, 10, 3, 1.5f); }, kGlyph);
}

// Two crossed bars cut from the body make the direction pad, and two round holes make the buttons.
void gamesGlyph(Paint& p) {
    p.shape([](float x, float y) { return box(x, y, 32, 30, 22, 12, 10); }, kGlyph);
    p.erase([](float x, float y) { return box(x, y, 21, 30, 7, 2, 0.5f); });
    p.erase([](float x, float y) { return box(x, y, 21, 30, 2, 7, 0.5f); });
    p.erase([](float x, float y) { return circle(x, y, 41, 33, 3); });
    p.erase([](float x, float y) { return circle(x, y, 46, 27, 3); });
}

// `name` becomes the end of the resource path in appIcon, so two icons with the same name would
// share one picture.
struct IconLook {
    const char* name;
    Color top, bottom;
    void (*glyph)(Paint&);
};

IconLook lookOf(Icon icon) {
    switch (icon) {
    case Icon::Camera:
        return {"Camera", Color::rgba8(90, 98, 112), Color::rgba8(52, 58, 70), cameraGlyph};
    case Icon::Gallery:
        return {"Gallery", Color::rgba8(255, 170, 64), Color::rgba8(236, 96, 72), galleryGlyph};
    case Icon::Music:
        return {"Music", Color::rgba8(255, 96, 140), Color::rgba8(196, 40, 96), musicGlyph};
    case Icon::Internet:
        return {"Internet", Color::rgba8(80, 170, 255), Color::rgba8(36, 96, 220), internetGlyph};
    case Icon::Achievements:
        return {"Achievements", Color::rgba8(255, 214, 72), Color::rgba8(220, 150, 20),
                trophyGlyph};
    case Icon::Games:
        return {"Games", Color::rgba8(120, 220, 110), Color::rgba8(40, 160, 90), gamesGlyph};
    }
    // Reached for a value outside the cases above; such icons share the path ending in "Icon".
    return {"Icon", Color::white(), Color::white(), cameraGlyph};
}

} // namespace

SpritePtr body(int w, int h) {
    return cached("Phone/Body" + std::to_string(w) + "x" + std::to_string(h), [w, h] {
        Paint p(w, h, "PhoneBody");
        // The half sizes stop 1 pixel short of the image edge, which leaves room for the soft
        // outline. The dark face is 2.5 smaller on each side, so the grey shows as a rim. With
        // corner radii of 30 and 28, width and height should be at least 63.
        float cx = w / 2.0f, cy = h / 2.0f, hw = w / 2.0f - 1, hh = h / 2.0f - 1;
        p.shape([=](float x, float y) { return box(x, y, cx, cy, hw, hh, 30); },
                Color::rgba8(120, 124, 134));
        p.shape([=](float x, float y) { return box(x, y, cx, cy, hw - 2.5f, hh - 2.5f, 28); },
                Color::rgba8(18, 19, 24));
        // Earpiece and front camera above the screen.
        p.shape([=](float x, float y) { return box(x, y, cx, h - 17.0f, 18, 2.5f, 2.5f); },
                Color::rgba8(54, 56, 64));
        // y runs upwards, so h - 17 places this 17 pixels below the top edge at any height.
        p.shape([=](float x, float y) { return circle(x, y, cx + 30, h - 17.0f, 3.5f); },
                Color::rgba8(40, 48, 70));
        return p.done();
    });
}

SpritePtr rounded(int w, int h, int radiusPx) {
    return cached("Phone/Rounded" + std::to_string(w) + "x" + std::to_string(h) + "r" +
                      std::to_string(radiusPx),
                  [w, h, radiusPx] {
                      Paint p(w, h, "Rounded");
                      float r = static_cast<float>(radiusPx);
                      p.shape(
                          [=](float x, float y) {
                              // The shape reaches the image's edges with no margin, so straight
                              // sides are fully opaque and the corners alone are soft. The radius
                              // may be at most half the shorter side: 40 x 20 with radius 10 gives
                              // a pill.
                              return box(x, y, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, r);
                          },
                          Color::white());
                      return p.done();
                  });
}

SpritePtr appIcon(Icon icon) {
    // Looked up on hits too, because the path needs the name. The lambda holds its own copy.
    IconLook look = lookOf(icon);
    return cached(std::string("Phone/Icon/") + look.name, [look] {
        Paint p(kIcon, kIcon, look.name);
        // The tile: a vertical gradient, drawn row by row inside the rounded square.
        for (int row = 0; row < kIcon; ++row) {
            // Row 0 is the bottom of the image, so the blend runs from `bottom` up to `top`, which
            // it reaches at row 63.
            Color c = Color::lerp(look.bottom, look.top, row / float(kIcon - 1));
            p.shape(
                [row](float x, float y) {
                    float inside = box(x, y, 32, 32, 31, 31, 14);
                    // At the centre of its own row the band gives -0.5, full cover, and one row
                    // away 0.5, no cover. So neighbouring rows neither overlap nor leave a gap,
                    // and max with the tile's distance keeps the round corners.
                    float band = std::abs(y - (row + 0.5f)) - 0.5f;
                    return std::max(inside, band);
                },
                c);
        }
        // After the tile, which would otherwise paint over the glyph.
        look.glyph(p);
        return p.done();
    });
}

SpritePtr playFace() {
    return cached("Phone/Play", [] {
        Paint p(kIcon, kIcon, "Play");
        // Subtracting 1 pushes the three edges out by a pixel, so the left edge is at x = 21 and
        // not 22.
        p.shape([](float x, float y) { return triangle(x, y, 22, 14, 50, 32, 22, 50) - 1; },
                kGlyph);
        return p.done();
    });
}

SpritePtr pauseFace() {
    return cached("Phone/Pause", [] {
        Paint p(kIcon, kIcon, "Pause");
        // The bars span x 17 to 29 and 35 to 47, which leaves a gap of 6 centred on the icon.
        p.shape([](float x, float y) { return box(x, y, 23, 32, 6, 18, 2); }, kGlyph);
        p.shape([](float x, float y) { return box(x, y, 41, 32, 6, 18, 2); }, kGlyph);
        return p.done();
    });
}

SpritePtr nextGlyph() {
    return cached("Phone/Next", [] {
        Paint p(kIcon, kIcon, "Next");
        // The first arrow's tip at 36 runs into the second, which starts at 32, and the second's
        // tip at 54 runs into the bar from 52.5, so the three read as one sign.
        p.shape([](float x, float y) { return triangle(x, y, 12, 16, 36, 32, 12, 48); }, kGlyph);
        p.shape([](float x, float y) { return triangle(x, y, 32, 16, 54, 32, 32, 48); }, kGlyph);
        p.shape([](float x, float y) { return box(x, y, 55, 32, 2.5f, 16, 1); }, kGlyph);
        return p.done();
    });
}

SpritePtr previousGlyph() {
    return cached("Phone/Previous", [] {
        Paint p(kIcon, kIcon, "Previous");
        // Nearly a mirror image of nextGlyph, with x turned into 64 - x. Mirroring reverses the
        // winding, so the corners are listed from the top down to stay counter-clockwise.
        p.shape([](float x, float y) { return triangle(x, y, 52, 48, 28, 32, 52, 16); }, kGlyph);
        p.shape([](float x, float y) { return triangle(x, y, 32, 48, 10, 32, 32, 16); }, kGlyph);
        p.shape([](float x, float y) { return box(x, y, 9, 32, 2.5f, 16, 1); }, kGlyph);
        return p.done();
    });
}

SpritePtr shutter() {
    return cached("Phone/Shutter", [] {
        Paint p(kIcon, kIcon, "Shutter");
        // The ring covers radii 25.5 to 30.5 and the disc ends at 22, which leaves a clear gap of
        // 3.5.
        p.shape([](float x, float y) { return std::abs(circle(x, y, 32, 32, 28)) - 2.5f; }, kGlyph);
        p.shape([](float x, float y) { return circle(x, y, 32, 32, 22); }, kGlyph);
        return p.done();
    });
}

SpritePtr ring() {
    return cached("Phone/Ring", [] {
        Paint p(kIcon, kIcon, "Ring");
        p.shape([](float x, float y) { return std::abs(circle(x, y, 32, 32, 27)) - 3; },
                Color::rgba8(150, 154, 164));
        return p.done();
    });
}

SpritePtr backArrow() {
    return cached("Phone/Back", [] {
        Paint p(kIcon, kIcon, "Back");
        // The two barbs meet at 20, 32 and run 16 across and 16 up or down, so they stand at 45
        // degrees. The shaft starts inside the tip they form.
        p.shape([](float x, float y) { return segment(x, y, 20, 32, 36, 48, 4); }, kGlyph);
        p.shape([](float x, float y) { return segment(x, y, 20, 32, 36, 16, 4); }, kGlyph);
        p.shape([](float x, float y) { return segment(x, y, 22, 32, 48, 32, 4); }, kGlyph);
        return p.done();
    });
}

SpritePtr cross() {
    return cached("Phone/Cross", [] {
        Paint p(kIcon, kIcon, "Cross");
        p.shape([](float x, float y) { return circle(x, y, 32, 32, 30); },
                Color::rgba8(220, 52, 52));
        // The stroke ends lie about 17 from the centre; with the half thickness of 4.5 they stay
        // well inside the disc of radius 30.
        p.shape([](float x, float y) { return segment(x, y, 20, 20, 44, 44, 4.5f); }, kGlyph);
        p.shape([](float x, float y) { return segment(x, y, 20, 44, 44, 20, 4.5f); }, kGlyph);
        return p.done();
    });
}

SpritePtr phoneButton() {
    return cached("Phone/Button", [] {
        Paint p(kIcon, kIcon, "PhoneButton");
        p.shape([](float x, float y) { return box(x, y, 32, 32, 16, 27, 6); }, kGlyph);
        // The screen is a real hole in the white body, with 4 pixels of frame left at the sides, 9
        // below and 7 above.
        p.erase([](float x, float y) { return box(x, y, 32, 33, 12, 19, 2); });
        p.shape([](float x, float y) { return circle(x, y, 32, 9.5f, 2); }, kGlyph);
        return p.done();
    });
}

SpritePtr emptyBattery() {
    return cached("Phone/EmptyBattery", [] {
        Paint p(128, 64, "EmptyBattery");
        // The outline is a band 7 pixels thick centred on the box's edge. It reaches x = 111.5 on
        // the right, so the terminal, which starts at 109, is joined to it.
        p.shape([](float x, float y) { return std::abs(box(x, y, 60, 32, 48, 24, 8)) - 3.5f; },
                kGlyph);
        p.shape([](float x, float y) { return box(x, y, 114, 32, 5, 10, 3); }, kGlyph);
        p.shape([](float x, float y) { return box(x, y, 22, 32, 7, 17, 3); },
                Color::rgba8(230, 50, 50));
        return p.done();
    });
}

SpritePtr batteryOutline() {
    return cached("Phone/BatteryOutline", [] {
        Paint p(48, 24, "BatteryOutline");
        // The inside stays transparent. With its half thickness of 1.4 the outline runs from 0.6
        // to 23.4 in height, just within the 24 pixel image, so a thicker line would be cut off.
        p.shape([](float x, float y) { return std::abs(box(x, y, 22, 12, 20, 10, 3.5f)) - 1.4f; },
                kGlyph);
        p.shape([](float x, float y) { return box(x, y, 44.5f, 12, 2.5f, 4.5f, 1.2f); }, kGlyph);
        return p.done();
    });
}

} // namespace content::phoneart
