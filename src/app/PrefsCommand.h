// `velqor prefs ...`: look inside (and mend) the stored preferences of a data folder, for
// players and support staff. Looking never changes the store: a damaged one is reported and
// read as far as it can be; only `repair` (and the sets, which open it as the game does)
// moves a damaged file aside and keeps what could be read in a fresh one.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct PrefsRequest {
    // list | get | get-int-array | repair | set-int | set-float | set-string | set-int-array
    std::string action;
    std::string key;
    std::vector<std::string> values;
};

/// Exit code of a look inside a damaged store (what could be read is still printed).
inline constexpr int kDamagedStoreExit = 3;

/// Runs the request on the store that is already open; returns the exit code.
int runPrefsCommand(const PrefsRequest& request, std::ostream& out, std::ostream& err);

/// Opens the store of `dataFolder` the way the request needs (read-only for list, get and
/// get-int-array; as the game does for repair and the sets), runs it and closes the store.
int runPrefsCommandIn(const std::filesystem::path& dataFolder, const PrefsRequest& request,
                      std::ostream& out, std::ostream& err);

} // namespace app
