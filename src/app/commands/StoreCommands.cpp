/*
 * Registers script checks on what a run has stored: values in StoredPrefs and files under the data
 * folder. Each check is a lambda that returns an empty string when the expectation holds, or else
 * a "seen ..." text with what was found. The int, float and string checks first pass through one
 * shared test for a missing key, so such a key is reported as absent and its value is not
 * compared.
 */
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"

#include <cmath>
#include <filesystem>

namespace app {

using engine::StoredPrefs;

namespace {
/// "seen: absent" for a missing key, else "" (the check goes on).
std::string absent(const std::string& key) {
    return StoredPrefs::HasKey(key) ? std::string() : "seen: absent";
}
} // namespace

void addStoreCommands(ScriptDriver& d) {
    // The first word of the pattern (int, float, string or absent) tells apart the checks that
    // share the name "expect pref".
    d.addCheck(
        "expect pref", "int KEY VALUE:int", "the stored int is VALUE", [](const ScriptArgs& a) {
            const std::string& key = a.text("KEY");
            // Tested before the read, so a missing key can't pass on whatever GetInt returns for
            // it.
            if (std::string e = absent(key); !e.empty())
                return e;
            int seen = StoredPrefs::GetInt(key);
            return seen == a.integer("VALUE") ? std::string() : "seen " + std::to_string(seen);
        });
    d.addCheck("expect pref", "float KEY VALUE:float [TOL:float]",
               "the stored float is within TOL (0.0001) of VALUE", [](const ScriptArgs& a) {
                   const std::string& key = a.text("KEY");
                   if (std::string e = absent(key); !e.empty())
                       return e;
                   // With VALUE 0.5 and no TOL, a stored 0.50005 passes and 0.5002 is reported.
                   float tol = a.has("TOL") ? a.number("TOL") : 1e-4f;
                   float seen = StoredPrefs::GetFloat(key);
                   return std::abs(seen - a.number("VALUE")) <= tol
                              ? std::string()
                              : "seen " + std::to_string(seen);
               });
    d.addCheck("expect pref", "string KEY VALUE", "the stored string is VALUE",
               [](const ScriptArgs& a) {
                   const std::string& key = a.text("KEY");
                   if (std::string e = absent(key); !e.empty())
                       return e;
                   std::string seen = StoredPrefs::GetString(key);
                   return seen == a.text("VALUE") ? std::string() : "seen \"" + seen + "\"";
               });
    d.addCheck("expect pref", "absent KEY", "nothing is stored under KEY", [](const ScriptArgs& a) {
        return StoredPrefs::HasKey(a.text("KEY")) ? "seen: the key is stored" : std::string();
    });
    d.addCheck("expect file", "RELPATH STATE:exists|absent",
               "the file of the data folder exists or not", [](const ScriptArgs& a) {
                   bool exists =
                       std::filesystem::exists(engine::DataFolder::path() / a.text("RELPATH"));
                   // Both answers become a bool, so "absent" passes when exists and want are both
                   // false. A folder counts as existing too.
                   bool want = a.text("STATE") == "exists";
                   return exists == want ? std::string()
                                         : std::string("seen ") + (exists ? "exists" : "absent");
               });
}

} // namespace app
