// MainMusic: the music object that plays the game's music across scenes. Every scene brings
// one; the first keeps playing through every scene change and later copies remove
// themselves.
#pragma once

#include "engine/core/Component.h"

namespace game {

class MainMusic : public engine::Component {
    VQ_COMPONENT(MainMusic)
public:
    static inline engine::Ref<MainMusic> _instance;

    void onCreate() override;
    static void describeClass(engine::FieldList& f);
};

} // namespace game
