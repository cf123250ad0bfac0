// Scenario files: every line is split, matched against the command table and its words
// parsed, on an empty runtime. Lines naming "dump" are left out (it writes the file named).
#include "app/ScriptDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime runtime;
    static NullBuffer nothing;
    static std::ostream out(&nothing);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script, line;
    while (std::getline(in, line))
        if (line.find("dump") == std::string::npos)
            script += line + "\n";
    app::ScriptDriver driver(runtime, 1.0f / 60, out);
    driver.setRunLimit(120, 2.0);
    (void)driver.runText(script);
    engine::log::clearHistory();
    return 0;
}
