// The factory paint of a car body: a texture named "<Model>Paint" in the body's UV layout,
// with the model's colour, a gentle darkening towards the sills, panel gaps along the panel
// edges and door seams, dark glass under the window panes, a black underside and bed liner,
// and stripes where the model has them. The paint workshop paints on top of it and saves it
// as a PNG of the same name.
#pragma once

#include "content/cars/CarBody.h"
#include "engine/render/Texture.h"

namespace content {

/// Texture size of the paint textures (square).
inline constexpr int kPaintTextureSize = 1024;

/// Bakes the factory paint of `body` (RGBA, rows bottom first).
engine::TexturePtr makePaintTexture(const CarDesign& design, const CarBody& body,
                                    int size = kPaintTextureSize);

} // namespace content
