/*
 * Has the character holder set its tag and then switches the walking controls on, at onStart or
 * whenever StartGame is called; a step whose reference is empty is skipped without stopping the
 * other.
 */
#include "game/frame/GarageStart.h"

#include "engine/core/SceneObject.h"
#include "game/world/Characters.h"

namespace game {

void GarageStart::StartGame() {
    if (engine::SceneObject* holder = Characters_Obj.get())
        if (auto* characters = holder->getComponent<Characters>())
            characters->SetTag();
    if (engine::SceneObject* controls = HumanControllers.get())
        controls->setActive(true);
}

void GarageStart::onStart() {
    if (startOnFirstFrame)
        StartGame();
}

void GarageStart::describe(engine::FieldList& f) {
    f.add("Characters_Obj", Characters_Obj);
    f.add("HumanControllers", HumanControllers);
    f.add("startOnFirstFrame", startOnFirstFrame);
}

} // namespace game
