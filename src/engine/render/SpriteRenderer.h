// Sprite renderer component: draws its sprite as a quad in the world (the sprite's pixel
// size over its pixels per unit, placed by its pivot), tinted by colour and mirrored by
// flipX / flipY. Sprites are blended over what is behind them, lower order first.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
    VQ_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;
    ~SpriteRenderer() override;

    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    /// Size of the quad in the object's own units (0 without a sprite).
    Vector2 size() const;
    int layer() const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
