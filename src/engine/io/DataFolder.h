// The persistent data folder: where stored preferences, photos and painted textures live.
// The app sets it once at start-up (from --data-dir, else the platform's pref path); the io
// module itself never asks the platform for it.
#pragma once

#include <filesystem>

namespace engine::DataFolder {

/// Sets the folder (created if missing). Returns false and logs when it cannot be created.
bool set(const std::filesystem::path& folder);
/// Forgets the folder (file helpers then fail until set again).
void clear();
bool isSet();
/// The folder, or an empty path when none was set.
const std::filesystem::path& path();

} // namespace engine::DataFolder
