#include "content/NoteLabel.h"

#include "content/NotePlate.h"
#include "content/SceneKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/world/TextNote.h"

namespace content {

using namespace engine;

SceneObject& addTextNote(Scene& scene) {
    SceneObject& canvas = addCanvas(scene, "NoteCanvas", 900);
    // Below the driving screen's speed and gear at the top centre, on a plate drawn first.
    const ui::Place place{.anchor = {0.5f, 1}, .position = {0, -235}, .size = {1100, 60}};
    Image& plate = ui::image(canvas, "TextNotePlate", place, Color::clear());
    plate.raycastTarget = false;
    plate.sceneObject().setActive(false);
    Text& label = ui::label(canvas, "TextNote", "", place, 34);
    label.fontStyle = FontStyle::Bold;
    label.raycastTarget = false;
    label.sceneObject().addComponent<game::TextNote>();
    auto& fit = canvas.addComponent<NotePlate>();
    fit.note = &label;
    fit.plate = &plate;
    return label.sceneObject();
}

} // namespace content
