// The mode chooser inside the garage's map list: "ModeLeft", "ModeText", "ModeRight".
#pragma once

namespace engine {
class SceneObject;
}

namespace content {

/// Adds the mode buttons and label to the map list panel "Scenes".
void addModeButtons(engine::SceneObject& scenesPanel);

} // namespace content
