// Small pictures of the four maps, drawn in code, at the left of each map button in the
// garage's map list ("Scenes"); each button's label moves over to the right of its picture.
#pragma once

#include "engine/render/Texture.h"

#include <string_view>

namespace engine {
class SceneObject;
}

namespace content {

/// The picture of the map `scene` ("City", "Forest", "Desert", "SnowyMountains"), 160 x 90;
/// null for any other name. A new texture each call (a garage draws its four once).
engine::TexturePtr mapPicture(std::string_view scene);

/// Puts each map's picture on its button under `canvas`'s "Scenes" panel.
void addMapPictures(engine::SceneObject& canvas);

} // namespace content
