/*
 * Paints each texture pixel by pixel from a small function of position. The shared paint helper
 * walks the image and passes texture coordinates for smooth patterns along with pixel indices for
 * fine grain. Smooth variation comes from several layers of lattice noise that wraps at its
 * period, and the grain from a hash of the pixel indices. Fixed seeds make every run produce the
 * same images.
 */
#include "content/worlds/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::worlds::textures {

using namespace engine;

namespace {

std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float rnd(int x, int y, std::uint32_t seed) {
    // Uses 16 bits of the hash, giving steps of 1/65535 from 0 to 1 inclusive.
    return static_cast<float>(hash2(x, y, seed) & 0xFFFF) / 65535.0f;
}

/// Tileable value noise: `period` lattice cells across the texture.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // Wraps lattice points so that the last cell blends back into the first. The second modulo
        // handles negatives: with period 8, -1 becomes 7.
        return rnd(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothstep weights flatten the blend at lattice points, which hides creases between cells.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float fbm(float u, float v, int period, std::uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling a whole period keeps every layer tileable, and a new seed per layer keeps them
        // from lining up. Dividing by the summed weights, 0.9375 for four octaves, brings the
        // result back to 0..1.
        sum += valueNoise(u, v, period << o, seed + static_cast<std::uint32_t>(o)) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

TexturePtr paint(int size, const char* name,
                 const std::function<Color(float, float, int, int)>& fn) {
    auto t = std::make_shared<Texture>(size, size, TextureFormat::RGB24, name);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, so u and v stay strictly inside 0..1 and cell numbers such
            // as int(u * 4) never reach 4.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            t->setPixel(x, y, fn(u, v, x, y));
        }
    t->apply();
    return t;
}

Color grey(float g) {
    return {g, g, g, 1};
}
Color mix(Color a, Color b, float t) {
    return Color::lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

} // namespace

TexturePtr grassDetail() {
    return paint(256, "GrassDetail", [](float u, float v, int x, int y) {
        const float n = fbm(u, v, 8, 11);
        // Dividing y by 3 gives three pixels in a column the same value, so the brighter 18
        // percent or so show as short upright strokes.
        const float blade = rnd(x, y / 3, 12) > 0.82f ? 0.12f : 0.0f;
        const float g = 0.78f + 0.22f * n + blade;
        return Color(g * 0.93f, g, g * 0.88f);
    });
}

TexturePtr sandDetail() {
    return paint(256, "SandDetail", [](float u, float v, int x, int y) {
        const float warp = fbm(u, v, 4, 21) * 2.0f;
        // Fourteen whole waves fit along v, so the ripples meet at the seam; the noise bends them
        // by up to two wavelengths.
        const float ripple = 0.5f + 0.5f * std::sin((v * 14 + warp) * 2 * kPi);
        const float grain = rnd(x, y, 22) * 0.08f;
        const float g = 0.84f + 0.1f * ripple + grain;
        return Color(g, g * 0.97f, g * 0.92f);
    });
}

TexturePtr snowDetail() {
    return paint(256, "SnowDetail", [](float u, float v, int x, int y) {
        const float n = fbm(u, v, 6, 31);
        // About 1.5 percent of the pixels light up.
        const float sparkle = rnd(x, y, 32) > 0.985f ? 0.1f : 0.0f;
        const float g = 0.88f + 0.1f * n + sparkle;
        return Color(g * 0.97f, g * 0.99f, std::min(1.0f, g * 1.03f));
    });
}

TexturePtr asphaltRoad() {
    return paint(256, "AsphaltRoad", [](float u, float v, int x, int y) {
        const float n = fbm(u, v, 16, 41, 3);
        Color c = grey(0.24f + 0.1f * n + rnd(x, y, 42) * 0.05f);
        const bool edge = std::abs(u - 0.06f) < 0.012f || std::abs(u - 0.94f) < 0.012f;
        // The dash fills half of each repeat, and the gap runs over the seam from 0.7 to 0.2 of
        // the next one.
        const bool dash = std::abs(u - 0.5f) < 0.012f && v > 0.2f && v < 0.7f;
        // Mixing at less than full strength lets a little asphalt grain show through the paint.
        if (edge)
            c = mix(c, grey(0.92f), 0.9f);
        if (dash)
            c = mix(c, Color(0.95f, 0.8f, 0.25f), 0.95f);
        return c;
    });
}

TexturePtr paving() {
    return paint(128, "Paving", [](float u, float v, int x, int y) {
        const float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
        // A slab is 32 pixels wide, so 0.04 catches just its first pixel row and column, at
        // 0.0156; the next, at 0.047, is already slab.
        const bool joint = fu < 0.04f || fv < 0.04f;
        // Hashing the slab number instead of the pixel gives each of the 16 slabs one tone.
        const float slab = rnd(static_cast<int>(u * 4), static_cast<int>(v * 4), 51) * 0.06f;
        return joint ? grey(0.55f) : grey(0.8f + slab + rnd(x, y, 52) * 0.04f);
    });
}

TexturePtr windows() {
    return paint(128, "Windows", [](float u, float v, int x, int y) {
        Color wall = grey(0.9f + rnd(x, y, 61) * 0.05f);
        const bool frame = u > 0.18f && u < 0.82f && v > 0.25f && v < 0.85f;
        const bool glass = u > 0.22f && u < 0.78f && v > 0.29f && v < 0.81f;
        if (v < 0.06f)
            wall = grey(0.78f); // floor band
        if (glass) {
            // Sky reflected in the glass: lighter at the top, a diagonal glint.
            const float t = (v - 0.29f) / 0.52f;
            Color g = mix(Color(0.16f, 0.25f, 0.4f), Color(0.45f, 0.6f, 0.78f), t);
            // The glint's middle runs from u = 0.32 at the bottom of the glass to 0.632 at the
            // top. The mullion is tested afterwards so that it covers the glint.
            if (std::abs((u - 0.22f) - (v - 0.29f) * 0.6f - 0.1f) < 0.04f)
                g = mix(g, Color(0.8f, 0.88f, 0.95f), 0.6f);
            if (std::abs(u - 0.5f) < 0.012f)
                g = grey(0.35f); // mullion
            return g;
        }
        return frame ? grey(0.4f) : wall;
    });
}

TexturePtr bark() {
    return paint(128, "Bark", [](float u, float v, int x, int y) {
        // The coarsest layer has 16 cells across u but only 2.4 along v, which draws the noise out
        // into upright streaks.
        const float streak = fbm(u * 1.0f, v * 0.15f, 16, 71, 3);
        const float g = 0.55f + 0.45f * streak + rnd(x, y, 72) * 0.08f;
        return Color(0.45f * g, 0.3f * g, 0.18f * g);
    });
}

TexturePtr waterRipples() {
    return paint(256, "WaterRipples", [](float u, float v, int, int) {
        const float n = fbm(u, v, 6, 81, 3);
        // Whole wave counts, 5 along u and 3 along v, let the ripples join at the seams. Squaring
        // the wave below narrows the bright crests.
        const float ripple = 0.5f + 0.5f * std::sin((u * 5 + v * 3 + n * 2.5f) * 2 * kPi);
        const float g = 0.82f + 0.18f * ripple * ripple;
        return Color(g, g, 1.0f);
    });
}

TexturePtr concrete() {
    return paint(128, "Concrete", [](float u, float v, int x, int y) {
        const float fu = std::fmod(u * 2, 1.0f), fv = std::fmod(v * 2, 1.0f);
        const bool joint = fu < 0.015f || fv < 0.015f;
        const float n = fbm(u, v, 8, 91, 3);
        return joint ? grey(0.45f) : grey(0.7f + 0.15f * n + rnd(x, y, 92) * 0.04f);
    });
}

TexturePtr planks() {
    return paint(128, "Planks", [](float u, float v, int x, int y) {
        // The plank number, 0 to 5, also shifts the grain's seed, so neighbouring planks differ.
        const int plank = static_cast<int>(u * 6);
        const float fu = u * 6 - static_cast<float>(plank);
        const float grain = fbm(u * 0.2f, v, 8, 101 + static_cast<std::uint32_t>(plank), 3);
        const float g = (fu < 0.05f ? 0.45f : 0.75f + 0.25f * grain) + rnd(x, y, 102) * 0.04f;
        return Color(0.75f * g, 0.55f * g, 0.35f * g);
    });
}

} // namespace content::worlds::textures
