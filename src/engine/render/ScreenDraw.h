// Screen-space drawing for overlays (the UI, ad overlays): coloured and textured quads in
// screen pixels, origin at the bottom left, drawn after the cameras that target the screen.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

struct ScreenQuad {
    Rect rect;                    // screen pixels, origin bottom left
    Rect uv{0, 0, 1, 1};          // texture coordinates of the rectangle's corners
    TexturePtr texture;           // nullptr: plain colour
    Color color = Color::white(); // multiplies the texture
    float rotationDeg = 0;        // about `pivot`, counter-clockwise
    Vector2 pivot{0.5f, 0.5f};    // within rect, 0..1
    /// Scissor: only the part inside clip is drawn (width 0 = no clip).
    Rect clip{};
};

class ScreenDraw {
public:
    virtual ~ScreenDraw() = default;
    virtual void drawQuad(const ScreenQuad& quad) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

/// Something that draws over the 3D image each frame; registered with the renderer.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    /// Lower draws first (further back).
    virtual int overlayOrder() const { return 0; }
    virtual void drawOverlay(ScreenDraw& draw) = 0;
};

} // namespace engine
