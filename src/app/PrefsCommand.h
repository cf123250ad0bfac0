// `velqor prefs ...`: look inside (and mend) the stored preferences of a data folder, for
// players and support staff.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

struct PrefsRequest {
    std::string
        action; // list | get | set-int | set-float | set-string | set-int-array | get-int-array
    std::string key;
    std::vector<std::string> values;
};

/// Runs the request on the store that is already open; returns the exit code.
int runPrefsCommand(const PrefsRequest& request, std::ostream& out, std::ostream& err);

} // namespace app
