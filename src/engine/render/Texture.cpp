/*
 * Keeps a texture's CPU pixels as tightly packed rows of 3 or 4 bytes each. Assignment, resize and
 * setPixels call apply themselves; setPixel and fill do not, so the caller makes a batch of edits
 * and then calls apply once.
 */
#include "engine/render/Texture.h"

#include "engine/render/GpuRelease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Clamping first keeps values outside 0..1 from wrapping; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(math::clamp01(v) * 255.0f));
}
} // namespace

Texture::Texture(int width, int height, TextureFormat format, std::string name)
    : name_(std::move(name)), width_(width), height_(height), format_(format),
      pixels_(static_cast<std::size_t>(width) * height * (format == TextureFormat::RGB24 ? 3 : 4),
              0) {}

// pixels_ stays empty, which getPixel, setPixel and fill test before they index it.
Texture::Texture(int width, int height, std::string name, RenderTargetTag)
    : name_(std::move(name)), width_(width), height_(height), format_(TextureFormat::RGBA32),
      renderTarget_(true) {}

// The GPU fields and whiteTexelUv are not copied and take their defaults, so two textures never
// release the same handle.
Texture::Texture(const Texture& o)
    : name_(o.name_), width_(o.width_), height_(o.height_), format_(o.format_), pixels_(o.pixels_),
      version_(1), renderTarget_(false) {
    if (o.renderTarget_) // a copy of a GPU image is a plain texture of that size
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * channels(), 0);
}

Texture& Texture::operator=(const Texture& o) {
    if (this == &o)
        return *this;
    name_ = o.name_;
    width_ = o.width_;
    height_ = o.height_;
    format_ = o.format_;
    pixels_ = o.pixels_;
    if (o.renderTarget_)
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * channels(), 0);
    // The version moves on from this object's own count: taking over o's could match gpuVersion
    // and hide the change.
    apply();
    return *this;
}

Texture::~Texture() {
    if (gpuHandle && !renderTarget_)
        gpu::releaseTexture(gpuHandle);
}

void Texture::setPixels(int width, int height, TextureFormat format,
                        std::vector<std::uint8_t> pixels) {
    whiteTexelUv = {-1, -1}; // new pixels: whatever was white may not be
    width_ = width;
    height_ = height;
    format_ = format;
    pixels_ = std::move(pixels);
    // Pads short data with zeros and cuts long data, so that the index sums below stay in range.
    // It relies on format_ being set already, through channels().
    pixels_.resize(static_cast<std::size_t>(width) * height * channels(), 0);
    apply();
}

// Coordinates outside the image read the nearest edge pixel, while setPixel ignores them.
Color Texture::getPixel(int x, int y) const {
    if (pixels_.empty() || width_ <= 0 || height_ <= 0)
        return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In an RGB24 texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
    return Color::rgba8(p[0], p[1], p[2], channels() == 4 ? p[3] : 255);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty())
        return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels() == 4)
        p[3] = toByte(c.a);
}

Color Texture::getPixelUV(float u, float v) const {
    // At u = 1 this gives width_, one past the end, which getPixel clamps to the last column.
    int x = static_cast<int>(std::floor(u * width_));
    int y = static_cast<int>(std::floor(v * height_));
    return getPixel(x, y);
}

void Texture::fill(Color c) {
    if (pixels_.empty())
        return;
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    const int n = channels();
    for (std::size_t i = 0; i < pixels_.size(); i += n)
        for (int k = 0; k < n; ++k)
            pixels_[i + k] = px[k];
}

void Texture::resize(int width, int height, TextureFormat format) {
    whiteTexelUv = {-1, -1};
    width_ = width;
    height_ = height;
    format_ = format;
    pixels_.assign(static_cast<std::size_t>(width) * height * channels(), 0);
    apply();
}

} // namespace engine
