// MainMenu: the menu screen; its logo label is shown with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Text;
}

namespace game::minigame {

class MainMenu : public engine::Component {
    VQ_COMPONENT(MainMenu)
public:
    engine::Ref<engine::Text> LanoraLogo;
    engine::Ref<engine::SceneObject> restartButton;

    void onEnable() override;
    void onDisable() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
