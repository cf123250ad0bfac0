// Low-poly body parts of a character: one rigid mesh per bone, in that bone's own space,
// coloured through a small outfit texture. Every part's texture coordinates sit in the
// middle of one outfit swatch, so the character needs one material: lit and textured it
// shows the outfit, and with "Unlit/Color" (which ignores the texture) it is a flat
// silhouette in the material's colour.
#pragma once

#include "content/characters/CharacterLook.h"
#include "engine/anim/HumanBone.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

enum class OutfitSwatch {
    Skin,
    Hair,
    Shirt,
    Accent,
    Trousers,
    Belt,
    Shoes,
    Soles,
    EyeWhite,
    Pupil,
    Mouth,
    Cap,
    Count
};

/// 4 x 4 pixels, one swatch per pixel.
engine::TexturePtr makeOutfitTexture(const CharacterLook& look);
/// The texture coordinates of a swatch's pixel centre.
engine::Vector2 swatchUV(OutfitSwatch swatch);

/// The mesh the bone carries, in its own space with the bone pointing down its -y axis.
engine::MeshPtr makeBodyPart(engine::HumanBone bone, const CharacterLook& look,
                             const CharacterLayout& layout);

} // namespace content
