// The database behind stored preferences: one SQLite table (key, kind, value) in the data
// folder, WAL journal, every set committed before it returns, reads served from a map loaded
// at open. A database that is corrupt has every readable row copied into a fresh one, and is
// moved aside; where it cannot be replaced, the readable rows are used in memory for the run.
// One that cannot be written is opened read-only: saved values stay readable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Kind codes as stored in the table's kind column; keep them stable.
enum class PrefKind : int { Int = 1, Float = 2, String = 3 };

using PrefValue = std::variant<std::int32_t, float, std::string>;

PrefKind kindOf(const PrefValue& value);
/// "int", "float" or "string".
const char* kindName(PrefKind kind);
/// The value as text (floats with enough digits to read back exactly).
std::string valueText(const PrefValue& value);

struct PrefEntry {
    std::string key;
    PrefValue value;
};

class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    /// Opens or creates the database file. A file SQLite reports as corrupt or not a database,
    /// or that fails its quick check, is renamed to "<file>.corrupt-<timestamp>" (with its WAL)
    /// and a fresh store is created in its place, holding every row that could still be read
    /// from the damaged one. A file that cannot be written (a read-only folder or file) is
    /// opened read-only: its values read as stored and every set is refused. When the file
    /// cannot be used at all it is left alone and the store lives in memory for this run.
    /// A corrupt file that cannot be moved aside or written (a read-only folder) is left as it
    /// is, and its readable rows are used in memory for this run (changes are not kept).
    /// Each case is logged once as an error; open never fails.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file);
    /// Opens the file for reading only, changing nothing in its folder: no file is created,
    /// moved or mended. A missing file reads as an empty store; a corrupt one is read as far
    /// as it can be (the rows a repairing open would keep) into a store in memory, and is
    /// reported by foundDamaged() and one error line. Every set of a store opened this way
    /// is refused or not kept.
    static std::unique_ptr<PrefsStore> openForReading(const std::filesystem::path& file);
    /// A store that keeps nothing after it is closed (tests, tools).
    static std::unique_ptr<PrefsStore> openInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The stored value, or nullptr when the key is absent.
    const PrefValue* find(std::string_view key) const;
    /// Writes and commits; false (and an error line) when the database refused the write, in
    /// which case the previous value stays.
    bool set(std::string_view key, PrefValue value);
    /// Removes the key; false when it was absent or the database refused.
    bool remove(std::string_view key);
    /// Every entry, ordered by key.
    std::vector<PrefEntry> entries() const;

    /// The database file, empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return !file_.empty(); }
    /// True when the file could only be opened for reading: every set and remove is refused.
    bool readOnly() const { return readOnly_; }
    /// True when a successful set is kept after this run.
    bool keepsChanges() const { return persistent() && !readOnly_; }
    /// True when the file was found corrupt at open (and mended or read as far as it could).
    bool foundDamaged() const { return damaged_; }
    /// Where a corrupt file was moved by open; empty when nothing was moved.
    const std::filesystem::path& movedAsideTo() const { return aside_; }
    /// How many values could still be read from a corrupt file.
    std::size_t salvagedCount() const { return salvaged_; }

private:
    enum class Access { ReadWrite, ReadOnly, Immutable };

    PrefsStore() = default;
    /// Returns the SQLite result code of the first failure (0 when connected).
    int connect(const std::filesystem::path& file, Access access, std::string* error);
    void disconnect();
    /// Writes every entry in one transaction; returns how many were written.
    std::size_t restore(const std::vector<PrefEntry>& entries);
    /// A store in memory holding what can still be read from the corrupt `file`.
    static std::unique_ptr<PrefsStore> salvagedInMemory(const std::filesystem::path& file);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::filesystem::path file_;
    bool readOnly_ = false;
    bool damaged_ = false;
    std::filesystem::path aside_;
    std::size_t salvaged_ = 0;
    std::map<std::string, PrefValue, std::less<>> cache_;
};

} // namespace engine
