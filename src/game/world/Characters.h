// The holder of all character models in the garage and the maps: keeps only the chosen one.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Characters : public engine::Component {
    VQ_COMPONENT(Characters)
public:
    /// The chosen character, read from the stored preferences when the holder is created.
    static inline int selectedChar = 0;

    /// The child at selectedChar is set active; every other child is destroyed.
    void DestroyOtherCharacters();
    /// Makes the chosen child the player (Menu::Player_Obj, tag "Player") and drops the others.
    void SetTag();
    /// Asks every walking character to jump (the class-wide jump request).
    void AllHumanJump();
    /// Ends the selection lock that a highlight change sets.
    void ChangeBool();

    void onCreate() override;
    static void describeClass(engine::FieldList& f);

private:
    int keptIndex() const;
};

} // namespace game
