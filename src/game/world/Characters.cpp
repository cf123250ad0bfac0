/*
 * Reduces the holder's children to the one the stored index names. In scenes other than the
 * selection and the garage this happens at creation; in those two the children stay until SetTag
 * or DestroyOtherCharacters is called. Both go through keptIndex, so they agree on the child and
 * on the fallback for a bad index.
 */
#include "game/world/Characters.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/frame/Menu.h"
#include "game/frame/SceneNames.h"
#include "game/world/CharacterMenu.h"
#include "game/world/HumanController.h"

#include <algorithm>

namespace game {

using namespace engine;

void Characters::onCreate() {
    selectedChar = StoredPrefs::GetInt("selectedChar");
    const std::string& scene = runtime().activeScene().name();
    if (scene != scenes::Characters && scene != scenes::Garage)
        DestroyOtherCharacters();
}

// Returns -1 only for an empty holder. The range is checked against the children present now: with
// a stored 2 and a single child left, the result is 0, which is that child.
int Characters::keptIndex() const {
    int count = transform().childCount();
    if (count == 0)
        return -1;
    // A stored index beyond the characters this build has (an older or edited store) keeps
    // the first one rather than leaving the player with no character at all.
    if (selectedChar < 0 || selectedChar >= count) {
        log::warning("Stored character " + std::to_string(selectedChar) +
                     " does not exist; using 0");
        return 0;
    }
    return selectedChar;
}

void Characters::DestroyOtherCharacters() {
    int keep = keptIndex();
    // The children are gathered before the first destroy, so index i keeps naming the same child
    // whatever a destroy does to the child list.
    std::vector<SceneObject*> children;
    for (int i = 0; i < transform().childCount(); ++i)
        children.push_back(&transform().child(i).sceneObject());
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        if (i == keep)
            children[i]->setActive(true);
        else
            runtime().destroy(*children[i]);
    }
}

void Characters::SetTag() {
    int keep = keptIndex();
    if (keep < 0)
        return;
    SceneObject& player = transform().child(keep).sceneObject();
    // The player is published and tagged before the others go, while keep still matches the child
    // order.
    Menu::Player_Obj = &player;
    player.setTag("Player");
    DestroyOtherCharacters();
}

void Characters::AllHumanJump() {
    HumanController::JumpBool = true;
}

void Characters::ChangeBool() {
    CharacterMenu::changeable = true;
}

void Characters::describeClass(FieldList& f) {
    f.add("selectedChar", selectedChar);
}

static const engine::RegisterClassFields registered{"Characters", Characters::describeClass};

} // namespace game
