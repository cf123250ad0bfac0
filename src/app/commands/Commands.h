// The script commands, one file per part of the game they reach. Each add function puts its
// commands in the driver's table (see app/ScriptDriver.h for the form syntax).
#pragma once

#include <functional>
#include <string>

namespace app {

class ScriptDriver;

/// The driver's own: frames, wait, objects, fields, the scene and the log.
void addSceneCommands(ScriptDriver& driver);
/// Stored preferences and files of the data folder.
void addStoreCommands(ScriptDriver& driver);
/// Pixels of PNGs the game wrote, and two screenshots compared.
void addPictureCommands(ScriptDriver& driver);
/// Touches, keys, axes, tilt and held buttons.
void addInputCommands(ScriptDriver& driver);
/// Clicks, sliders, toggles, input fields; texts, sprites and colours of the UI.
void addUiCommands(ScriptDriver& driver);
/// Sound sources, the listener's volume and animator parameters.
void addSoundAndAnimCommands(ScriptDriver& driver);
/// Links opened in the browser and the ads plugin.
void addPlatformCommands(ScriptDriver& driver);
/// `screenshot FILE`: `shoot` renders a frame and writes the screen; returns an error or "".
void addScreenCommands(ScriptDriver& driver, std::function<std::string(const std::string&)> shoot);

} // namespace app
