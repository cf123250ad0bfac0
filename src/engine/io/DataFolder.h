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
/// Makes what was just written into the folder outlast this session. On the desktop every
/// write is already synced to the disk, so there is nothing more to do; in the browser the
/// folder lives in memory and this copies it to the page's persistent storage (IndexedDB),
/// one copy at a time, another one after it when more was written meanwhile. A copy that
/// fails is logged as an error.
void persist();

} // namespace engine::DataFolder
