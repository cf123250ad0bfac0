// The garage's main menu. For now it holds the chosen character once the garage starts;
// the menu panel itself (start, maps, modes, options) is built on this class.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Menu : public engine::Component {
    VQ_COMPONENT(Menu)
public:
    /// The character kept when the garage starts (tagged "Player").
    static inline engine::Ref<engine::SceneObject> Player_Obj;

    static void describeClass(engine::FieldList& f) { f.add("Player_Obj", Player_Obj); }
};

} // namespace game
