// The phone's achievements screen: one row per achievement, its name and either "Locked"
// or the date it was earned, brought up to date whenever the stored achievements change
// while the screen is shown.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class AchievementList : public engine::Component {
    VQ_COMPONENT(AchievementList)
public:
    /// Row i shows Achievements::all()[i].
    std::vector<engine::Ref<engine::Text>> names;
    std::vector<engine::Ref<engine::Text>> states;
    std::vector<engine::Ref<engine::Image>> icons;

    void Refresh();
    void onEnable() override { Refresh(); }
    void onUpdate() override;

private:
    std::string shown_; // the stored value the rows show
};

} // namespace game
