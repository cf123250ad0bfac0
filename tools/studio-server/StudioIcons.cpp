/*
 * Paints the game icons pixel by pixel and writes them as PNG files. writeStudioIcons gives
 * drawIcon three colours and a glyph test for each icon, and passes the finished image to
 * writeIcon, which encodes and saves it. The glyph is asked about each pixel and answers whether
 * it takes the ink colour instead of the gradient.
 */
#include "StudioIcons.h"

#include "engine/io/Files.h"
#include "engine/io/Png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace studio {

namespace {

// The glyph tests use pixel coordinates laid out for this size, so changing it does not scale
// them.
constexpr int kSize = 64;

struct Rgba {
    int r, g, b, a = 255;
};

// A rounded square with a vertical gradient; `glyph` may paint over any pixel (x right,
// y down, both 0..63).
using Glyph = std::function<bool(int x, int y)>;

engine::PngImage drawIcon(Rgba top, Rgba bottom, Rgba ink, const Glyph& glyph) {
    engine::PngImage img{kSize, kSize, 4, std::vector<std::uint8_t>(kSize * kSize * 4)};
    const float radius = 12.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance outside the rounded corner decides transparency.
            float cx = std::clamp(x + 0.5f, radius, kSize - radius);
            float cy = std::clamp(y + 0.5f, radius, kSize - radius);
            // The pixel centre is measured against the nearest point of the square from 12 to 52.
            // Pixel (0,0) is about 16.3 away and becomes transparent; (0,32) on the straight edge
            // is 11.5 away and stays.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float t = y / float(kSize - 1);
            Rgba c{int(top.r + (bottom.r - top.r) * t), int(top.g + (bottom.g - top.g) * t),
                   int(top.b + (bottom.b - top.b) * t), 255};
            if (glyph(x, y))
                c = ink;
            // Applied after the glyph, so ink cannot show outside the rounded corners.
            if (d > radius)
                c.a = 0;
            // Rows follow each other with four bytes per pixel: x 2, y 1 starts at (64 + 2) * 4 =
            // 264.
            std::uint8_t* p = &img.pixels[(y * kSize + x) * 4];
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
            p[3] = std::uint8_t(c.a);
        }
    }
    return img;
}

bool inCircle(int x, int y, float cx, float cy, float r) {
    return std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r;
}

bool writeIcon(const std::filesystem::path& file, const engine::PngImage& img) {
    std::string error;
    auto bytes = engine::png::encode(img, 9, &error);
    if (!bytes || !engine::files::writeFileAtomicAt(file, *bytes)) {
        std::fprintf(stderr, "cannot write %s %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    std::printf("wrote %s (%zu bytes)\n", file.string().c_str(), bytes->size());
    return true;
}

} // namespace

bool writeStudioIcons(const std::filesystem::path& folder) {
    // Results are joined with &=, which does not short-circuit, so one failed icon does not keep
    // the others from being written.
    bool ok = true;
    // Velqor Drive: a car side view on orange.
    ok &= writeIcon(folder / "VelqorDrive.png",
                    drawIcon({255, 160, 40}, {220, 80, 20}, {30, 30, 40}, [](int x, int y) {
                        bool body = x >= 10 && x < 54 && y >= 30 && y < 42;
                        bool cabin = x >= 20 && x < 42 && y >= 21 && y < 31;
                        bool wheels = inCircle(x, y, 20, 43, 6) || inCircle(x, y, 44, 43, 6);
                        return body || cabin || wheels;
                    }));
    // Harbor Run: white waves on deep blue.
    ok &= writeIcon(folder / "HarborRun.png",
                    drawIcon({40, 110, 220}, {10, 40, 120}, {240, 250, 255}, [](int x, int y) {
                        // All rows share one offset between -4 and 4, so the stripes run parallel.
                        // At x 0 it is 0, and the first row inks y 21 to 23.
                        float wave = 4.0f * std::sin(x * 0.3f);
                        for (int row : {22, 34, 46})
                            if (std::fabs(y - row - wave) < 2.0f)
                                return true;
                        return false;
                    }));
    // Sky Courier: a paper plane on sky blue.
    ok &= writeIcon(folder / "SkyCourier.png",
                    drawIcon({150, 220, 255}, {60, 160, 230}, {255, 255, 255}, [](int x, int y) {
                        // Triangle (12,44) (52,18) (30,50).
                        auto side = [&](float ax, float ay, float bx, float by) {
                            // The sign tells on which side of the edge from a to b the pixel
                            // centre lies.
                            return (bx - ax) * (y + 0.5f - ay) - (by - ay) * (x + 0.5f - ax);
                        };
                        float a = side(12, 44, 52, 18), b = side(52, 18, 30, 50),
                              c = side(30, 50, 12, 44);
                        // Inside means the same side of all three edges. Accepting either sign
                        // makes the order of the corners irrelevant.
                        return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
                    }));
    // Pixel Farm: a yellow checker field on green.
    ok &=
        writeIcon(folder / "PixelFarm.png",
                  drawIcon({90, 200, 80}, {30, 120, 40}, {250, 220, 60}, [](int x, int y) {
                      // Cells are 10 pixels wide, counted from 0 and not from the field's edge, so
                      // the first column spans only x 12 to 19. Pixel (12,12) gives 1 + 1, even,
                      // and is inked; (20,12) gives 2 + 1 and is not.
                      return x >= 12 && x < 52 && y >= 12 && y < 52 && ((x / 10 + y / 10) % 2 == 0);
                  }));
    return ok;
}

} // namespace studio
