/*
 * Registers the component with the runtime while it is enabled and derives the quad's size from
 * its sprite.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() {
    // Leaves here too, so that the runtime keeps no pointer to a destroyed component.
    runtime().leaveKind<SpriteRenderer>(this);
}
void SpriteRenderer::onEnable() {
    runtime().joinKind<SpriteRenderer>(this);
}
void SpriteRenderer::onDisable() {
    runtime().leaveKind<SpriteRenderer>(this);
}

Vector2 SpriteRenderer::size() const {
    if (!sprite)
        return {};
    // A zero or negative setting falls back to 100, which avoids dividing by zero.
    const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    return {sprite->rect().width / ppu, sprite->rect().height / ppu};
}

int SpriteRenderer::layer() const {
    return sceneObject().layer();
}

void SpriteRenderer::describe(FieldList& f) {
    f.add("sprite", sprite);
    f.add("color", color);
    f.add("flipX", flipX);
    f.add("flipY", flipY);
    f.add("sortingOrder", sortingOrder);
}

} // namespace engine
