#include "engine/io/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/core/Words.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileUpkeep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <system_error>

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs ("
                                     "key TEXT PRIMARY KEY NOT NULL, "
                                     "kind INTEGER NOT NULL, "
                                     "value)";
constexpr const char* kUpsert = "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                                "value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";

bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/// Renames the database and its WAL side files to "<file>.corrupt-<timestamp>[-n]".
std::filesystem::path moveAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    const std::string suffix = files::corruptSuffix();
    aside += suffix;
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += suffix + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
        return {};
    for (const char* side : {"-wal", "-shm"}) {
        std::filesystem::path from = file, to = aside;
        from += side;
        to += side;
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, to, ec);
    }
    return aside;
}

/// Runs one statement that may return rows; hands the first column of each row to onRow.
int run(sqlite3* db, const char* sql, std::string* error,
        const std::function<void(std::string_view)>& onRow = {}) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW) {
            if (onRow) {
                const auto* text = sqlite3_column_text(stmt, 0);
                onRow(text ? std::string_view(reinterpret_cast<const char*>(text),
                                              sqlite3_column_bytes(stmt, 0))
                           : std::string_view());
            }
            continue;
        }
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
        break;
    }
    if (rc != SQLITE_OK && error)
        *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

/// The value of a row from its kind and value columns; nothing for an unknown kind.
std::optional<PrefValue> readValue(sqlite3_stmt* stmt, int kindColumn, int valueColumn) {
    switch (sqlite3_column_int(stmt, kindColumn)) {
    case static_cast<int>(PrefKind::Int):
        return static_cast<std::int32_t>(sqlite3_column_int64(stmt, valueColumn));
    case static_cast<int>(PrefKind::Float):
        // SQLite keeps a NaN as NULL.
        if (sqlite3_column_type(stmt, valueColumn) == SQLITE_NULL)
            return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(stmt, valueColumn));
    case static_cast<int>(PrefKind::String): {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, valueColumn));
        return std::string(text ? text : "", sqlite3_column_bytes(stmt, valueColumn));
    }
    default:
        return std::nullopt;
    }
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", sqlite3_column_bytes(stmt, column));
}

/// A "file:" URI for `file`; `immutable` tells SQLite the file cannot change, so it needs no
/// lock or side file (the only way to read a WAL database in a folder that cannot be written).
std::string uriFor(const std::filesystem::path& file, bool immutable) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

/// True when a WAL file lies beside the database: values committed since the last checkpoint
/// are only there, so it must be read with locks (an immutable read would miss them).
bool hasWal(const std::filesystem::path& file) {
    std::filesystem::path wal = file;
    wal += "-wal";
    std::error_code ec;
    return std::filesystem::exists(wal, ec);
}

/// Every row of a damaged database that can still be read. A scan of the table stops at the
/// first bad page, so each row id the scan, the key index or the largest id mention is also
/// looked up on its own: only the rows on bad pages are lost.
std::vector<PrefEntry> salvage(const std::filesystem::path& file) {
    std::map<std::int64_t, PrefEntry> rows;
    for (const bool immutable : {false, true}) {
        if (!immutable && !hasWal(file))
            continue; // everything is in the main file: read it without making side files
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(uriFor(file, immutable).c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            continue;
        }
        std::int64_t highest = 0;
        auto scan = [&](const char* sql, auto&& onRow) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    onRow(stmt);
            sqlite3_finalize(stmt);
        };
        auto keep = [&](sqlite3_stmt* stmt) {
            const std::int64_t id = sqlite3_column_int64(stmt, 0);
            highest = std::max<std::int64_t>(highest, id);
            if (auto value = readValue(stmt, 2, 3))
                rows.try_emplace(id, PrefEntry{columnText(stmt, 1), std::move(*value)});
        };
        auto note = [&](sqlite3_stmt* stmt) {
            highest = std::max<std::int64_t>(highest, sqlite3_column_int64(stmt, 0));
        };
        scan("SELECT rowid, key, kind, value FROM prefs", keep);
        scan("SELECT rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key", note);
        scan("SELECT max(rowid) FROM prefs", note);
        sqlite3_stmt* one = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs WHERE rowid = ?1", -1,
                               &one, nullptr) == SQLITE_OK) {
            constexpr std::int64_t kMaxLookups = 100000;
            for (std::int64_t id = 1; id <= std::min(highest + 64, kMaxLookups); ++id) {
                if (rows.count(id))
                    continue;
                sqlite3_bind_int64(one, 1, id);
                if (sqlite3_step(one) == SQLITE_ROW)
                    keep(one);
                sqlite3_reset(one);
            }
        }
        sqlite3_finalize(one);
        sqlite3_close_v2(db);
        if (!rows.empty())
            break;
    }
    std::map<std::string, PrefValue> byKey; // a damaged page may repeat a key: the first wins
    for (auto& [id, entry] : rows)
        byKey.try_emplace(std::move(entry.key), std::move(entry.value));
    std::vector<PrefEntry> out;
    for (auto& [key, value] : byKey)
        out.push_back({key, std::move(value)});
    return out;
}

} // namespace

PrefKind kindOf(const PrefValue& value) {
    return static_cast<PrefKind>(value.index() + 1);
}

const char* kindName(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int:
        return "int";
    case PrefKind::Float:
        return "float";
    case PrefKind::String:
        return "string";
    }
    return "?";
}

std::string valueText(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value))
        return shortestText(*f);
    return std::get<std::string>(value);
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string error;
    int rc = store->connect(file, Access::ReadWrite, &error);
    if (rc == SQLITE_OK)
        return store;
    store->disconnect();

    if (isCorruption(rc)) {
        const std::vector<PrefEntry> kept = salvage(file);
        const std::filesystem::path aside = moveAside(file);
        if (!aside.empty()) {
            log::error("Stored preferences " + file.string() + " are corrupt (" + error +
                       "); moved aside to " + aside.filename().string() +
                       " and starting a fresh store");
            rc = store->connect(file, Access::ReadWrite, &error);
            if (rc == SQLITE_OK) {
                const std::size_t written = store->restore(kept);
                log::error("Kept " + std::to_string(written) +
                           " stored preferences that could still be read from the damaged store");
                store->damaged_ = true;
                store->aside_ = aside;
                store->salvaged_ = written;
                return store;
            }
            store->disconnect();
        } else {
            auto copy = salvagedInMemory(file);
            log::error("Stored preferences " + file.string() + " are corrupt (" + error +
                       ") and cannot be replaced; kept " + std::to_string(copy->salvaged_) +
                       " values that could still be read, but changes will not be kept");
            return copy;
        }
    } else {
        // A folder or file that cannot be written: the saved values can still be read.
        std::string why = error;
        for (const Access access : {Access::ReadOnly, Access::Immutable}) {
            const int readRc = store->connect(file, access, &error);
            if (readRc == SQLITE_OK) {
                store->readOnly_ = true;
                log::error("Stored preferences " + file.string() + " cannot be written (" + why +
                           "); saved values are read, but changes will not be kept");
                return store;
            }
            store->disconnect();
            if (isCorruption(readRc)) {
                // Damaged as well: what can be read is used for this run, as a writable
                // folder would keep it in a fresh store.
                auto copy = salvagedInMemory(file);
                log::error("Stored preferences " + file.string() + " are corrupt (" + error +
                           ") and cannot be written (" + why + "); kept " +
                           std::to_string(copy->salvaged_) +
                           " values that could still be read, but changes will not be kept");
                return copy;
            }
        }
    }
    log::error("Stored preferences " + file.string() + " cannot be opened (" + error +
               "); keeping preferences in memory for this run");
    store = openInMemory();
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::openForReading(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return openInMemory(); // nothing stored yet, and nothing is made
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string error;
    int rc = SQLITE_CANTOPEN;
    // Without a WAL file everything is in the main file, and an immutable read makes no lock
    // or side file; with one, the values in it are read through a locking read-only connection.
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        if (access == Access::ReadOnly && !hasWal(file))
            continue;
        rc = store->connect(file, access, &error);
        if (rc == SQLITE_OK) {
            store->readOnly_ = true;
            return store;
        }
        store->disconnect();
        if (isCorruption(rc))
            break;
    }
    if (isCorruption(rc)) {
        auto copy = salvagedInMemory(file);
        log::error("Stored preferences " + file.string() + " are corrupt (" + error + "); " +
                   std::to_string(copy->salvaged_) +
                   " values could still be read, and the file is left as it is");
        return copy;
    }
    log::error("Stored preferences " + file.string() + " cannot be read (" + error + ")");
    return openInMemory();
}

std::unique_ptr<PrefsStore> PrefsStore::salvagedInMemory(const std::filesystem::path& file) {
    auto copy = openInMemory();
    copy->salvaged_ = copy->restore(salvage(file));
    copy->damaged_ = true;
    return copy;
}

std::size_t PrefsStore::restore(const std::vector<PrefEntry>& entries) {
    std::size_t written = 0;
    run(db_, "BEGIN", nullptr);
    for (const auto& e : entries)
        written += set(e.key, e.value);
    run(db_, "COMMIT", nullptr);
    DataFolder::persist();
    return written;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string error;
    if (store->connect(":memory:", Access::ReadWrite, &error) != SQLITE_OK)
        log::error("In-memory preference store failed: " + error);
    store->file_.clear();
    return store;
}

PrefsStore::~PrefsStore() {
    disconnect();
}

int PrefsStore::connect(const std::filesystem::path& file, Access access, std::string* error) {
    file_ = file;
    const bool writing = access == Access::ReadWrite;
    int rc = writing ? sqlite3_open_v2(file.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                     : sqlite3_open_v2(uriFor(file, access == Access::Immutable).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        *error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (writing && sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite quietly opens a file it may not write for reading only.
        *error = "the file is read-only";
        return SQLITE_READONLY;
    }

    // WAL + NORMAL: a crash of the game loses no committed set; a power cut may lose the last
    // few commits but never leaves the database damaged.
    if (writing && (rc = run(db_, "PRAGMA journal_mode = WAL", error)) != SQLITE_OK)
        return rc;
    if (writing && (rc = run(db_, "PRAGMA synchronous = NORMAL", error)) != SQLITE_OK)
        return rc;
    std::string check;
    rc = run(db_, "PRAGMA quick_check", error, [&](std::string_view row) {
        if (check.empty())
            check = row;
    });
    if (rc != SQLITE_OK)
        return rc;
    if (check != "ok") {
        *error = "quick check: " + check;
        return SQLITE_CORRUPT;
    }
    if (writing) {
        if ((rc = run(db_, kCreateTable, error)) != SQLITE_OK)
            return rc;
        if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_,
                                     nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                                     nullptr)) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return rc;
        }
    }

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr)) != SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        // A read-only file that never held a value has no table yet: nothing is stored.
        return !writing && (rc & 0xff) == SQLITE_ERROR ? SQLITE_OK : rc;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = columnText(select, 0);
        if (auto value = readValue(select, 1, 2))
            cache_[key] = std::move(*value);
        else
            log::warning("Stored preference " + key + " has an unknown kind; ignored");
    }
    if (rc != SQLITE_DONE)
        *error = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::disconnect() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = delete_ = nullptr;
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    cache_.clear();
}

const PrefValue* PrefsStore::find(std::string_view key) const {
    const auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

bool PrefsStore::set(std::string_view key, PrefValue value) {
    if (!upsert_)
        return false;
    // Keys and values are always bound as parameters, never spliced into SQL text.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kindOf(value)));
    if (const auto* i = std::get_if<std::int32_t>(&value))
        sqlite3_bind_int(upsert_, 3, *i);
    else if (const auto* f = std::get_if<float>(&value))
        sqlite3_bind_double(upsert_, 3, *f);
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        log::error("Stored preference " + std::string(key) +
                   " was not written: " + sqlite3_errmsg(db_));
        return false;
    }
    const auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
    if (sqlite3_get_autocommit(db_))
        DataFolder::persist(); // committed (inside restore, the COMMIT persists)
    return true;
}

bool PrefsStore::remove(std::string_view key) {
    if (!delete_ || !find(key))
        return false;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) {
        log::error("Stored preference " + std::string(key) +
                   " was not deleted: " + sqlite3_errmsg(db_));
        return false;
    }
    cache_.erase(cache_.find(key));
    DataFolder::persist();
    return true;
}

std::vector<PrefEntry> PrefsStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(cache_.size());
    for (const auto& [key, value] : cache_)
        out.push_back({key, value});
    return out;
}

} // namespace engine
