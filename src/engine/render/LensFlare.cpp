/*
 * Turns the position of a light source into up to four glow quads on the screen, spaced along the
 * line from the source through the screen centre. Enabling joins the runtime's set of flares, and
 * drawFlare() only reads the component, handing its quads to the given ScreenDraw.
 */
#include "engine/render/LensFlare.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

LensFlare::~LensFlare() {
    // Covers an object destroyed while still enabled.
    runtime().leaveKind<LensFlare>(this);
}
void LensFlare::onEnable() {
    runtime().joinKind<LensFlare>(this);
}
void LensFlare::onDisable() {
    runtime().leaveKind<LensFlare>(this);
}

void LensFlare::drawFlare(const Camera& camera, ScreenDraw& draw, const TexturePtr& glow) const {
    // A distance of 0 gives an infinite brightness upstream; anything not finite draws nothing.
    if (!(brightness > 0) || !std::isfinite(brightness))
        return;
    const Vector3 p = camera.worldToScreenPoint(transform().position());
    const float w = static_cast<float>(draw.width()), h = static_cast<float>(draw.height());
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > w || p.y > h)
        return;
    const float b = std::min(brightness, 4.0f);
    // The flare fades as its source nears the screen edge.
    const float edge = std::min({p.x, w - p.x, p.y, h - p.y}) / (0.1f * h);
    const float fade = std::clamp(edge, 0.0f, 1.0f);
    struct Ghost {
        float along, scale, alpha;
    };
    // An along of 0 is the source, 1 the centre and 2 the mirrored point.
    const Ghost ghosts[] = {
        {0.0f, 1.0f, 0.8f}, {0.5f, 0.25f, 0.35f}, {1.2f, 0.15f, 0.3f}, {1.7f, 0.4f, 0.2f}};
    const Vector2 centre{w * 0.5f, h * 0.5f};
    const Vector2 toCentre = centre - Vector2{p.x, p.y};
    for (const Ghost& g : ghosts) {
        // The root makes the diameter grow slower than brightness: the cap of 4 only doubles it.
        const float d = size * h * g.scale * std::sqrt(b);
        const Vector2 at = Vector2{p.x, p.y} + toCentre * g.along;
        ScreenQuad q;
        q.rect = {at.x - d * 0.5f, at.y - d * 0.5f, d, d};
        q.texture = glow;
        q.color = {color.r, color.g, color.b, std::clamp(color.a * g.alpha * b * fade, 0.0f, 1.0f)};
        draw.drawQuad(q);
    }
}

void LensFlare::describe(FieldList& f) {
    f.add("brightness", brightness);
    f.add("color", color);
    f.add("size", size);
}

} // namespace engine
