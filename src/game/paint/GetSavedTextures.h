// Restores the painted car textures when it is created: every texture whose stored flag is
// set gets the image of its saved file. A missing or unreadable file leaves that texture as
// it is and the others are still restored.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace game {

class GetSavedTextures : public engine::Component {
    VQ_COMPONENT(GetSavedTextures)
public:
    engine::TexturePtr CarTexture1;
    engine::TexturePtr CarTexture2;
    engine::TexturePtr CarTexture3;

    void onCreate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
