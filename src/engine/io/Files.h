// Files in the persistent data folder, named relative to it ("Photo3.png", "RoadsterPaint.png").
// Writes go to a temporary file in the same folder, are synced and renamed into place, and the
// folder is synced, so a crash leaves either the old file or the new one, never half of one.
// Names come from game data (texture names), so absolute paths and ".." are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::files {

/// Why a write did not happen, in the terms a player can act on.
enum class WriteFailure {
    None,
    DiskFull, // no space left (or the file would pass the size the system allows)
    ReadOnly, // the folder or the file may not be written
    Other,    // anything else: a refused name, no data folder, an I/O error
};
/// "the disk is full", "the storage is read-only" or "the file could not be written".
const char* describe(WriteFailure failure);

/// Full path of a relative name inside the data folder; nothing (and an error line) when no
/// data folder is set, or the name is empty, absolute or has a ".." component.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& relativePath);

/// Atomically replaces the file with `bytes` (sub-folders are created). False + log on failure,
/// with the reason in `failure` when one is given; the earlier file then stays as it was.
bool writeFileAtomic(const std::filesystem::path& relativePath, std::span<const std::uint8_t> bytes,
                     WriteFailure* failure = nullptr);
/// The whole file, or nothing when it is missing, unreadable or the name is refused.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& relativePath);
/// Removes the file. True when it was removed; false when absent (no log) or on error (logged).
bool deleteFile(const std::filesystem::path& relativePath);
/// True when a regular file of that name exists.
bool exists(const std::filesystem::path& relativePath);

/// The same atomic write at a full path the caller trusts (app flags, tools).
bool writeFileAtomicAt(const std::filesystem::path& fullPath, std::span<const std::uint8_t> bytes,
                       WriteFailure* failure = nullptr);

/// The mark in the name of a write's temporary file: "<name>.tmp-<process id>-<count>".
inline constexpr std::string_view kTemporaryMark = ".tmp-";

} // namespace engine::files
