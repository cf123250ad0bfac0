// Stored int arrays as they come back from a store file someone edited: any text under the
// key must read as an array or as empty, never crash.
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/StoredPrefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsoleEnabled(false);
    engine::StoredPrefs::openInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::StoredPrefs::SetString("photoNumbers", text);
    const auto values = engine::StoredPrefs::GetIntArray("photoNumbers");
    // What decodes must encode back to the same text and the same values.
    if (!values.empty()) {
        engine::StoredPrefs::SetIntArray("again", values);
        if (engine::StoredPrefs::GetIntArray("again") != values)
            std::abort();
    }
    // Decoding accepts stray bits after the last byte, so the check is on the bytes.
    if (const auto block = engine::base64::decode(text))
        if (engine::base64::decode(engine::base64::encode(*block)) != block)
            std::abort();
    engine::log::clearHistory();
    return 0;
}
