// Image: a sprite, a texture (a render texture included) or a plain colour filling its
// rectangle; Filled images show only fillAmount of it, from the left or bottom (or from the
// right or top with fillOrigin 1). Radial fills are drawn as horizontal ones.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
    VQ_COMPONENT(Image)
public:
    void describe(FieldList& f) override;
    void populate(const UiGeometry& g, Color tint, std::vector<ScreenQuad>& out) override;

    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    /// Shown when there is no sprite (a camera's render texture, a generated picture).
    TexturePtr texture;

    /// The texture drawn: the sprite's, else `texture`, else the material's main texture.
    TexturePtr shownTexture() const;
};

} // namespace engine
