// The paint workshop's small labels that tell the player where they stand: the allowance
// counter "PaintCount" on a dark plate with a paint drop, readable on the garage's pale wall,
// and the save button's "Saved" once a save has reached its file.
#pragma once

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

namespace game {
class TexturePainter;
}

namespace content {

/// "PaintCountPlate" at the top right under the rewarded-video button: a paint drop
/// ("PaintIcon") and the allowance label "PaintCount", which it returns.
engine::Text& addPaintCounter(engine::SceneObject& canvas);

/// The save button reads "Saved" after each save the painter wrote, and "SAVE" again once
/// the player paints on or comes back to the workshop.
void showSavedOnSave(engine::Button& save, game::TexturePainter& painter);

} // namespace content
