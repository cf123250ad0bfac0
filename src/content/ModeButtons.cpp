/*
 * Builds the row that picks the game mode: a label between two arrows, each passing its direction
 * to the one ModeManager on the row. The manager holds the names, the colours and the label; the
 * buttons keep only a guarded reference to it.
 */
#include "content/ModeButtons.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiFactory.h"
#include "game/world/ModeManager.h"

namespace content {

using namespace engine;

void addModeButtons(SceneObject& scenesPanel) {
    SceneObject& row = ui::panel(scenesPanel, "Mode",
                                 {.anchor = {0.5f, 0}, .position = {0, 36}, .size = {560, 64}});
    auto& modes = row.addComponent<game::ModeManager>();
    // Paired by index with the colours below, so both lists need the same order and length.
    modes.Modes = {"Normal", "Portal", "Surf"};
    modes.colorTextModes = {Color::white(), Color::rgba8(255, 140, 40), Color::rgba8(70, 200, 255)};
    Text& text = ui::label(row, "ModeText", "Normal", {.size = {300, 60}}, 34);
    text.color = modes.colorTextModes[0];
    modes.textMode = &text;
    Ref<game::ModeManager> ref(modes);
    // Makes one listener per direction; a press after the manager is gone does nothing.
    auto step = [ref](bool right) {
        return [ref, right](Button&) {
            if (game::ModeManager* m = ref.get())
                m->ChangeMode(right);
        };
    };
    ui::button(row, "ModeLeft", "<", {.anchor = {0, 0.5f}, .position = {40, 0}, .size = {80, 60}})
        .addListener(step(false));
    ui::button(row, "ModeRight", ">", {.anchor = {1, 0.5f}, .position = {-40, 0}, .size = {80, 60}})
        .addListener(step(true));
}

} // namespace content
