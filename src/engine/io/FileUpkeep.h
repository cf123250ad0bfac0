// Keeping the data folder tidy without losing anything of the player's: a file the game
// cannot read is moved aside under a name the game never writes (so support can still look
// at it), and the temporary files that saves cut short by a crash leave behind are swept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

/// ".corrupt-<UTC time>": what a file the game cannot read is renamed with when it is moved
/// aside (photos here, the stored preferences by the store), a name the game never writes.
std::string corruptSuffix();

/// Renames a file of the data folder to "<name>.corrupt-<UTC time>" (with "-2", "-3", ...
/// when taken) in the same folder and returns the new relative name; nothing (and an error
/// line) when the name is refused or the rename fails, in which case the file stays put.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& relativePath);

/// True for a name that a write of this game gives its temporary file ("<name>.tmp-<process
/// id>-<count>"); `pid` receives the process id.
bool isTemporaryName(std::string_view fileName, long* pid = nullptr);

/// Removes the temporary files of writes that can no longer finish, in the data folder and
/// its sub-folders: those of this process or of a process that is gone, and any older than
/// an hour. Other files are never touched. Returns how many were removed; one log line says
/// so when any were.
int sweepStaleTemporaries();

} // namespace engine::files
