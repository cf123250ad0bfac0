// Stored preferences: the game's key/value store kept across runs. Ints, floats and strings
// keep their exact kinds; bools are the int 1 or 0; int arrays are Base64 text of a type byte
// (1) followed by little-endian 32-bit elements. Reading a key as another kind than it holds
// gives that kind's default (GetInt on a float key is 0), as for an absent key.
//
// The operations act on the current store. The app opens it in the data folder at start-up;
// if the game touches preferences before that, the store opens in DataFolder (when set) or
// in memory. Tests use StoredPrefs::Scope for a fresh store.
#pragma once

#include "engine/io/PrefsStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoredPrefs {
public:
    // --- the game's operations ---------------------------------------------------------
    /// The int under key; 0 when absent or not an int.
    static std::int32_t GetInt(std::string_view key);
    /// Every Set is committed to disk before it returns; false when the store refused it.
    static bool SetInt(std::string_view key, std::int32_t value);
    /// The float under key; 0 when absent or not a float.
    static float GetFloat(std::string_view key);
    static bool SetFloat(std::string_view key, float value);
    /// The string under key; "" when absent or not a string.
    static std::string GetString(std::string_view key);
    static bool SetString(std::string_view key, std::string_view value);
    /// True when the key holds a value of any kind.
    static bool HasKey(std::string_view key);
    /// True only when the key holds the int 1.
    static bool GetBool(std::string_view key);
    /// Stores the int 1 or 0; true when stored.
    static bool SetBool(std::string_view key, bool value);
    /// The int array under key; empty when absent. A block of the wrong length (or text that
    /// is not Base64) logs "Corrupt preference file for <key>", a wrong type byte logs
    /// "<key> is not a Int32 array"; both read as empty.
    static std::vector<std::int32_t> GetIntArray(std::string_view key);
    /// True when the text was stored.
    static bool SetIntArray(std::string_view key, std::span<const std::int32_t> values);

    // --- support tooling -----------------------------------------------------------------
    /// Removes a key (the game itself never deletes one).
    static bool DeleteKey(std::string_view key);
    /// Every entry with its kind and value, ordered by key.
    static std::vector<PrefEntry> entries();
    /// False when sets are refused (a store that cannot be written) or are not kept after
    /// this run (a store in memory).
    static bool keepsChanges();

    // --- lifetime ------------------------------------------------------------------------
    /// Opens the store file PrefsStore::kFileName in dataFolder (created if missing),
    /// replacing the current store. A corrupt file is moved aside (see PrefsStore::open).
    /// Returns false when the store had to fall back to memory.
    static bool open(const std::filesystem::path& dataFolder);
    /// Opens the store file in dataFolder for reading only (see PrefsStore::openForReading):
    /// nothing in the folder changes. Returns false when the file was found damaged.
    static bool openForReading(const std::filesystem::path& dataFolder);
    /// The current store (opened as the game does when none is yet), for tools that report
    /// how it was found.
    static const PrefsStore& currentStore();
    /// Replaces the current store with an empty in-memory one.
    static void openInMemory();
    /// Closes the current store (everything set is already on disk).
    static void close();
    static bool isOpen();
    /// Installs `store` as the current one and returns the previous (may be null).
    static std::unique_ptr<PrefsStore> exchange(std::unique_ptr<PrefsStore> store);

    /// For tests: a fresh store (in `dataFolder`, or in memory) while the scope lives; the
    /// previous store comes back afterwards.
    class Scope {
    public:
        Scope();
        explicit Scope(const std::filesystem::path& dataFolder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<PrefsStore> previous_;
    };
};

} // namespace engine
