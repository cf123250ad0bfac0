#include "content/NoteLabel.h"

#include "content/SceneKit.h"
#include "engine/ui/UiFactory.h"
#include "game/world/TextNote.h"

namespace content {

using namespace engine;

SceneObject& addTextNote(Scene& scene) {
    SceneObject& canvas = addCanvas(scene, "NoteCanvas", 900);
    // Below the driving screen's speed and gear at the top centre.
    Text& label = ui::label(canvas, "TextNote", "",
                            {.anchor = {0.5f, 1}, .position = {0, -235}, .size = {1100, 60}}, 34);
    label.fontStyle = FontStyle::Bold;
    label.raycastTarget = false;
    label.sceneObject().addComponent<game::TextNote>();
    return label.sceneObject();
}

} // namespace content
