// StatsUI: the statistics pop-up's four labels, refreshed whenever it is shown.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game::minigame {

class StatsUI : public engine::Component {
    VQ_COMPONENT(StatsUI)
public:
    engine::Ref<engine::Text> highScore;
    engine::Ref<engine::Text> totalScore;
    engine::Ref<engine::Text> timeSpent;
    engine::Ref<engine::Text> numberOfGames;

    void onEnable() override;
    void RefreshText();
    void ClearStats();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
