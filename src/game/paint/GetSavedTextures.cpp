/*
 * Loads saved images back into up to three textures, using each texture's own name as the key of
 * its stored flag.
 */
#include "game/paint/GetSavedTextures.h"

#include "engine/io/StoredPrefs.h"
#include "game/paint/TexturePainter.h"

namespace game {

void GetSavedTextures::onCreate() {
    // Textures that are not assigned are skipped.
    for (engine::TexturePtr* texture : {&CarTexture1, &CarTexture2, &CarTexture3})
        if (*texture && engine::StoredPrefs::GetBool((*texture)->name()))
            TexturePainter::loadSavedFile(**texture);
}

void GetSavedTextures::describe(engine::FieldList& f) {
    f.add("CarTexture1", CarTexture1);
    f.add("CarTexture2", CarTexture2);
    f.add("CarTexture3", CarTexture3);
}

} // namespace game
