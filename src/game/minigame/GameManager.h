// GameManager: the mini-game's state machine. On its first frame it enters the menu; every
// frame it runs the current state's update. SetState deactivates the current state (also
// when it is the one asked for), finds the wanted state by class on its object or an active
// descendant, and activates it; a state that cannot be found leaves none.
//
// Coming back through the phone: when the phone switches the game off in the middle of a
// game, the spawners stop with it, so the game could not go on as it was. When the game is
// shown again it clears the frozen track and returns to the menu, as if the player had
// pressed Home; the time played so far is counted, the game is not. Coming back to the menu
// shows it again, in case it was switched off in the 0.3 s before the menu appears.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/minigame/StatesBase.h"

#include <memory>

namespace game::minigame {

class Car;
struct PlayerStats;

class GameManager : public engine::Component {
    VQ_COMPONENT(GameManager)
public:
    bool isGameActive = false;
    std::shared_ptr<PlayerStats> stats;
    engine::Ref<Car> blue;
    engine::Ref<Car> red;

    template <class S> void SetState() { enter(sceneObject().getComponentInChildren<S>()); }
    StatesBase* State() const { return currentState.get(); }

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void describe(engine::FieldList& f) override;

private:
    void enter(engine::Component* found);

    engine::Ref<StatesBase> currentState;
    bool leftMidGame_ = false;
};

} // namespace game::minigame
