/*
 * Paints each map's picture pixel by pixel into a small texture and hangs it on that map's button.
 * Each scene function paints from back to front (sky, distance, ground, road, then things in
 * front), since a later shape simply overwrites an earlier one. Positions and sizes come from
 * fixed arithmetic on the loop index instead of random numbers, so a map looks the same each time.
 */
#include "content/garage/MapPictures.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/SceneNames.h"

#include <cmath>
#include <string>

namespace content {

using namespace engine;

namespace {

// The scene functions use coordinates made for this size, such as the road's centre at x = 80, so
// changing it means redrawing the scenes.
constexpr int kW = 160, kH = 90;

// A canvas measured from the top-left, as pictures are thought of.
struct Picture {
    TexturePtr tex = std::make_shared<Texture>(kW, kH, TextureFormat::RGBA32);
    // Drops pixels outside the picture, so shapes may run over its edges. The row is flipped
    // because the texture counts from the bottom: y = 0 here is texture row 89.
    void put(int x, int y, Color c) {
        if (x >= 0 && x < kW && y >= 0 && y < kH)
            tex->setPixel(x, kH - 1 - y, c);
    }
    // The blend reaches the horizon colour at y = 54, which is 90 * 0.6, close to where the scenes
    // begin their ground.
    void sky(Color top, Color horizon) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                put(x, y, Color::lerp(top, horizon, static_cast<float>(y) / (kH * 0.6f)));
    }
    // The right and bottom ends are left out: rect(0, 56, 160, 90) fills rows 56 to 89, and
    // rectangles that share an edge value touch without overlapping.
    void rect(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                put(x, y, c);
    }
    /// Everything below the curve y = ground(x) gets `c`.
    template <class F> void fillBelow(F ground, Color c) {
        for (int x = 0; x < kW; ++x)
            for (int y = static_cast<int>(ground(static_cast<float>(x))); y < kH; ++y)
                put(x, y, c);
    }
    /// An upright triangle: apex (x, top), base `half` either side at `bottom`.
    void peak(float x, float top, float bottom, float half, Color c) {
        // The half width grows evenly from 0 at the apex. With x = 30, top = 12, bottom = 60 and
        // half = 40, row 36 is halfway down, so w = 20 and pixels 10 to 50 are filled.
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
            float w = half * (static_cast<float>(y) - top) / (bottom - top);
            for (int px = static_cast<int>(x - w); px <= static_cast<int>(x + w); ++px)
                put(px, y, c);
        }
    }
    void disc(float cx, float cy, float r, Color c) {
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    put(x, y, c);
    }
    TexturePtr done(const char* name) {
        tex->setName(std::string("MapPicture/") + name);
        tex->apply();
        return tex;
    }
};

/// A road running from the bottom edge to a vanishing point on the horizon.
void road(Picture& p, float horizon, Color asphalt, Color line) {
    for (int y = static_cast<int>(horizon); y < kH; ++y) {
        // t runs from 0 at the horizon to almost 1 at the bottom row, which widens the road from 3
        // to nearly 49 pixels either side of x = 80.
        float t = (static_cast<float>(y) - horizon) / (kH - horizon);
        float half = 3 + t * 46;
        p.rect(static_cast<int>(80 - half), y, static_cast<int>(80 + half) + 1, y + 1, asphalt);
        // The root makes the dashes longer towards the viewer. Band k ends at t = ((k + 1) / 12)
        // squared, so the first covers under 1% of the road's height and band 10 about 15%; even
        // bands are painted.
        if (static_cast<int>(std::sqrt(t) * 12) % 2 == 0)
            p.rect(static_cast<int>(80 - t * 1.5f), y, static_cast<int>(80 + t * 1.5f) + 1, y + 1,
                   line);
    }
}

TexturePtr city() {
    Picture p;
    p.sky({0.36f, 0.58f, 0.9f, 1}, {0.78f, 0.86f, 0.95f, 1});
    const Color fronts[] = {{0.62f, 0.6f, 0.66f, 1}, {0.76f, 0.66f, 0.52f, 1},
                            {0.5f, 0.6f, 0.7f, 1},   {0.82f, 0.78f, 0.72f, 1},
                            {0.58f, 0.52f, 0.6f, 1}, {0.7f, 0.72f, 0.76f, 1}};
    int x = 0;
    for (int i = 0; x < kW; ++i) {
        // Widths fall between 16 and 28 and tops between 12 and 37. For i = 0 that is 16 wide from
        // row 12, for i = 1 it is 23 wide from row 35.
        int w = 16 + (i * 7) % 13, top = 12 + (i * 23) % 26;
        p.rect(x, top, x + w, 56, fronts[i % 6]);
        for (int wy = top + 4; wy < 52; wy += 6) // windows
            for (int wx = x + 3; wx + 3 < x + w; wx += 5)
                p.rect(wx, wy, wx + 3, wy + 3, Color(0.16f, 0.22f, 0.38f, 1));
        // The extra pixel leaves a thin strip of sky between neighbours. The last building may run
        // past the right edge, where put() cuts it off.
        x += w + 1;
    }
    p.rect(0, 56, kW, kH, Color(0.7f, 0.7f, 0.68f, 1)); // pavement
    road(p, 56, Color(0.24f, 0.25f, 0.27f, 1), Color(0.95f, 0.82f, 0.25f, 1));
    return p.done("City");
}

TexturePtr forest() {
    Picture p;
    p.sky({0.42f, 0.66f, 0.9f, 1}, {0.82f, 0.9f, 0.92f, 1});
    p.fillBelow([](float x) { return 44 + 6 * std::sin(x * 0.05f); }, Color(0.32f, 0.52f, 0.3f, 1));
    p.fillBelow([](float x) { return 56 + 3 * std::sin(x * 0.09f + 1); },
                Color(0.36f, 0.6f, 0.28f, 1));
    // Line and surface have the same colour, so this track shows no dashes.
    road(p, 52, Color(0.5f, 0.4f, 0.3f, 1), Color(0.5f, 0.4f, 0.3f, 1));
    for (int i = 0; i < 14; ++i) { // firs either side of the track
        // Seven firs stand at x = 6 to 60 and seven at 94 to 151, which leaves the middle of the
        // track open.
        float x = (i < 7) ? 6.0f + i * 9.0f : 94.0f + (i - 7) * 9.5f;
        float foot = 58 + static_cast<float>((i * 5) % 9);
        float height = 26 + static_cast<float>((i * 11) % 12);
        if (std::fabs(x - 80) < 14)
            continue;
        p.rect(static_cast<int>(x) - 1, static_cast<int>(foot - 4), static_cast<int>(x) + 2,
               static_cast<int>(foot) + 2, Color(0.36f, 0.24f, 0.14f, 1));
        p.peak(x, foot - height, foot - 2, 7, Color(0.12f, 0.36f, 0.18f, 1));
    }
    return p.done("Forest");
}

TexturePtr desert() {
    Picture p;
    p.sky({0.5f, 0.66f, 0.9f, 1}, {0.98f, 0.86f, 0.66f, 1});
    p.disc(122, 20, 9, Color(1, 0.95f, 0.7f, 1));
    // The far dune's edge lies between rows 45 and 55 and the near one's between 56 and 64, so the
    // near dune, painted second, leaves a band of the far one in view.
    p.fillBelow([](float x) { return 50 + 5 * std::sin(x * 0.04f + 2); },
                Color(0.88f, 0.7f, 0.45f, 1));
    p.fillBelow([](float x) { return 60 + 4 * std::sin(x * 0.07f); },
                Color(0.93f, 0.77f, 0.52f, 1));
    road(p, 54, Color(0.42f, 0.38f, 0.36f, 1), Color(0.96f, 0.94f, 0.88f, 1));
    const Color cactus(0.24f, 0.52f, 0.3f, 1);
    for (float x : {22.0f, 138.0f}) {
        p.rect(static_cast<int>(x) - 2, 40, static_cast<int>(x) + 2, 68, cactus);
        // Each arm is a short bar out from the trunk and an upright at its end; the left one rises
        // to row 42 and the right one to row 46.
        p.rect(static_cast<int>(x) - 8, 50, static_cast<int>(x) - 2, 53, cactus);
        p.rect(static_cast<int>(x) - 8, 42, static_cast<int>(x) - 5, 53, cactus);
        p.rect(static_cast<int>(x) + 2, 54, static_cast<int>(x) + 8, 57, cactus);
        p.rect(static_cast<int>(x) + 5, 46, static_cast<int>(x) + 8, 57, cactus);
    }
    return p.done("Desert");
}

TexturePtr snowyMountains() {
    Picture p;
    p.sky({0.5f, 0.64f, 0.84f, 1}, {0.86f, 0.9f, 0.95f, 1});
    const struct { float x, top, half; } peaks[] = {{30, 12, 40}, {86, 6, 46}, {138, 16, 38}};
    for (auto& k : peaks) {
        p.peak(k.x, k.top, 60, k.half, Color(0.5f, 0.54f, 0.64f, 1));
        // The cap has to keep the mountain's slope, so its half width is scaled by its share of
        // the height. For the first peak that is 40 * 16 / 48, about 13.3, just the rock's half
        // width 16 rows below the top.
        p.peak(k.x, k.top, k.top + 16, k.half * 16 / (60 - k.top), Color(0.97f, 0.98f, 1, 1));
    }
    p.fillBelow([](float x) { return 58 + 3 * std::sin(x * 0.06f); },
                Color(0.93f, 0.95f, 0.98f, 1));
    road(p, 58, Color(0.36f, 0.38f, 0.42f, 1), Color(0.9f, 0.92f, 0.95f, 1));
    for (int i = 0; i < 8; ++i) {
        float x = (i < 4) ? 8.0f + i * 13.0f : 112.0f + (i - 4) * 13.0f;
        float foot = 70 + static_cast<float>((i * 7) % 8);
        p.peak(x, foot - 20, foot, 6, Color(0.14f, 0.3f, 0.24f, 1));
    }
    return p.done("SnowyMountains");
}

} // namespace

TexturePtr mapPicture(std::string_view scene) {
    if (scene == game::scenes::City)
        return city();
    if (scene == game::scenes::Forest)
        return forest();
    if (scene == game::scenes::Desert)
        return desert();
    if (scene == game::scenes::SnowyMountains)
        return snowyMountains();
    return nullptr;
}

void addMapPictures(SceneObject& canvas) {
    Transform* panel = canvas.transform().find("Scenes");
    if (!panel)
        return;
    for (std::string_view scene : {game::scenes::City, game::scenes::Forest, game::scenes::Desert,
                                   game::scenes::SnowyMountains}) {
        Transform* button = panel->find(std::string(scene));
        // A map without a button is passed over and the others still get their pictures.
        if (!button)
            continue;
        Image& picture = ui::image(button->sceneObject(), "Picture",
                                   {.anchor = {0, 0.5f}, .position = {66, 0}, .size = {116, 66}});
        picture.texture = mapPicture(scene);
        // Touches have to go through the picture to the button beneath it.
        picture.raycastTarget = false;
        if (Transform* label = button->find("Text"))
            if (auto* rt = label->sceneObject().getComponent<RectTransform>()) {
                // For a label stretched over its button with a centred pivot, the width shrinks by
                // 136 and the middle moves 64 to the right, so it starts 132 units from the left
                // and ends 4 before the right edge.
                rt->anchoredPosition = {64, 0}; // the label fills the rest, right of the picture
                rt->sizeDelta = {-136, 0};
            }
    }
}

} // namespace content
