/*
 * Carries out one preferences request and turns the outcome into an exit code: 0 for success, 1
 * for a failed lookup, save or repair, 2 for a malformed request, and 3 for a read that worked on
 * a damaged store. runPrefsCommandIn opens the store, hands the request to runPrefsCommand and
 * closes the store again. The open store is shared state behind StoredPrefs, so runPrefsCommand
 * relies on its caller to have opened it.
 */
#include "app/PrefsCommand.h"

#include "engine/core/Words.h"

#include "engine/io/StoredPrefs.h"

#include <cstdint>

namespace app {

using engine::parseFloatWord;
using engine::parseIntWord;

using engine::StoredPrefs;

namespace {

// A value counts as stored only when the store keeps it after this run.
int setResult(bool stored, const PrefsRequest& r, std::ostream& err) {
    if (stored && StoredPrefs::keepsChanges())
        return 0;
    err << "prefs " << r.action << ": " << r.key << " was not stored\n";
    return 1;
}

// Decides how the store is opened, so a new action that only looks must be listed here. An action
// that is not listed, even an unknown one, opens the store the way the game does.
bool onlyReads(const std::string& action) {
    return action == "list" || action == "get" || action == "get-int-array";
}

// Only reports: by now opening the store has done the mending, and its flags tell what happened.
int repairResult(std::ostream& out, std::ostream& err) {
    const engine::PrefsStore& store = StoredPrefs::currentStore();
    const std::string kept = std::to_string(store.salvagedCount()) + " values that could be read";
    if (!store.foundDamaged()) {
        if (!store.keepsChanges()) {
            err << "prefs repair: the stored preferences cannot be opened for writing\n";
            return 1;
        }
        out << "The stored preferences are sound; nothing to repair.\n";
        return 0;
    }
    // With no file moved aside, the damaged one is still in place and no fresh store was made.
    if (store.movedAsideTo().empty()) {
        err << "prefs repair: the stored preferences are damaged and cannot be replaced; " << kept
            << " were found, nothing was changed\n";
        return 1;
    }
    out << "The stored preferences were damaged: " << kept
        << " are kept in a fresh store; the damaged file is now "
        << store.movedAsideTo().filename().string() << ".\n";
    return 0;
}

} // namespace

int runPrefsCommandIn(const std::filesystem::path& dataFolder, const PrefsRequest& r,
                      std::ostream& out, std::ostream& err) {
    int code = 0;
    if (onlyReads(r.action)) {
        const bool sound = StoredPrefs::openForReading(dataFolder);
        code = runPrefsCommand(r, out, err);
        if (!sound) {
            err << "prefs " << r.action
                << ": the stored preferences are damaged; only the values that could be read "
                   "are shown. `velqor prefs repair` keeps them in a fresh store.\n";
            // A code already set by the request wins, so a missing key in a damaged store still
            // gives 1.
            if (code == 0)
                code = kDamagedStoreExit;
        }
    } else {
        StoredPrefs::open(dataFolder);
        code = runPrefsCommand(r, out, err);
    }
    StoredPrefs::close();
    return code;
}

int runPrefsCommand(const PrefsRequest& r, std::ostream& out, std::ostream& err) {
    const std::string& a = r.action;
    if (a == "repair")
        return repairResult(out, err);
    if (a == "list") {
        for (const auto& e : StoredPrefs::entries())
            out << e.key << "\t" << engine::kindName(engine::kindOf(e.value)) << "\t"
                << engine::valueText(e.value) << "\n";
        return 0;
    }
    // `repair` and `list` are handled above because they take no key.
    if (r.key.empty()) {
        err << "prefs " << a << ": a KEY is needed\n";
        return 2;
    }
    if (a == "get") {
        for (const auto& e : StoredPrefs::entries())
            if (e.key == r.key) {
                out << engine::valueText(e.value) << "\n";
                return 0;
            }
        err << "no key '" << r.key << "'\n";
        return 1;
    }
    if (a == "get-int-array") {
        bool first = true;
        for (std::int32_t v : StoredPrefs::GetIntArray(r.key)) {
            out << (first ? "" : " ") << v;
            first = false;
        }
        out << "\n";
        return 0;
    }
    if (a == "set-int-array") {
        // The whole list is parsed before the store is touched, so "1 2 x" stores nothing.
        std::vector<std::int32_t> values;
        for (const auto& s : r.values) {
            std::int32_t v;
            if (!parseIntWord(s, v)) {
                err << "not an int: '" << s << "'\n";
                return 2;
            }
            values.push_back(v);
        }
        return setResult(StoredPrefs::SetIntArray(r.key, values), r, err);
    }
    // The remaining sets take exactly one value; this check also makes the access to values[0]
    // below valid.
    if (r.values.size() != 1) {
        err << "prefs " << a << " KEY VALUE: one VALUE is needed\n";
        return 2;
    }
    const std::string& v = r.values[0];
    if (a == "set-int") {
        std::int32_t x;
        if (!parseIntWord(v, x)) {
            err << "not an int: '" << v << "'\n";
            return 2;
        }
        return setResult(StoredPrefs::SetInt(r.key, x), r, err);
    }
    if (a == "set-float") {
        float x;
        if (!parseFloatWord(v, x)) {
            err << "not a float: '" << v << "'\n";
            return 2;
        }
        return setResult(StoredPrefs::SetFloat(r.key, x), r, err);
    }
    if (a == "set-string")
        return setResult(StoredPrefs::SetString(r.key, v), r, err);
    err << "unknown prefs action '" << a << "'\n";
    return 2;
}

} // namespace app
