// Materials: a shader by name ("Standard" lit, "Unlit/Color", "Unlit/Texture"), a main
// texture and a colour. Renderers share a material until one asks for its own copy.
#pragma once

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class Material {
public:
    explicit Material(std::string shader = "Standard", Color color = Color::white(),
                      std::string name = {})
        : name_(std::move(name)), shader_(std::move(shader)), color_(color) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string s) { shader_ = std::move(s); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    const TexturePtr& mainTexture() const { return mainTexture_; }
    void setMainTexture(TexturePtr t) { mainTexture_ = std::move(t); }
    /// Texture coordinate tiling (repeat count) of the main texture.
    Vector2 tiling() const { return tiling_; }
    void setTiling(Vector2 t) { tiling_ = t; }

private:
    std::string name_;
    std::string shader_;
    Color color_;
    TexturePtr mainTexture_;
    Vector2 tiling_{1, 1};
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
