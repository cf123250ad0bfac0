// Sprites: a texture with a pixel rectangle and a pivot (0..1 within the rectangle).
#pragma once

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

class Sprite {
public:
    Sprite(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, std::string name = {})
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot), name_(std::move(name)) {}
    /// The whole texture, pivot at the centre, named after the texture.
    static std::shared_ptr<Sprite> fromTexture(TexturePtr texture);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const TexturePtr& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    /// Texture pixels per world unit when drawn by a sprite renderer.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }

private:
    TexturePtr texture_;
    Rect rect_;
    Vector2 pivot_;
    std::string name_;
    float pixelsPerUnit_ = 100.0f;
};

using SpritePtr = std::shared_ptr<Sprite>;

inline std::shared_ptr<Sprite> Sprite::fromTexture(TexturePtr texture) {
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    std::string n = texture->name();
    return std::make_shared<Sprite>(std::move(texture), r, Vector2{0.5f, 0.5f}, std::move(n));
}

} // namespace engine
