// In the browser the data folder is a folder of Emscripten's in-memory file system, mounted
// on its IndexedDB file system by the page before the game starts (and filled from it). Each
// write is copied to IndexedDB here. One copy runs at a time; writes that land while it runs
// are taken by one more copy after it. A copy reads every file of the folder in one go, in
// one IndexedDB transaction, so the stored folder is always the folder as it was between two
// frames, never half a file. A copy that fails (the store busy, locked or full) loses nothing
// yet: the folder is still in memory, so it is copied again after a pause that grows with each
// failure (up to 10 s) until the store takes it.
#include "engine/io/DataFolder.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, velqorPersistDataFolder, (), {
    const state = Module.velqorPersist ||
                  (Module.velqorPersist = { busy: false, again: false, failures: 0 });
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    const copy = () => FS.syncfs(false, (err) => {
        if (err) {
            if (state.failures++ === 0) { // said once for a run of failures
                const text = String(err && (err.message || err.name) || err);
                const size = lengthBytesUTF8(text) + 1;
                const at = _malloc(size);
                stringToUTF8(text, at, size);
                _velqorPersistFailed(at);
                _free(at);
            }
            state.again = false; // the next copy takes every write so far
            setTimeout(copy, Math.min(1000 * 2 ** (state.failures - 1), 10000));
            return;
        }
        if (state.failures) {
            _velqorPersistRecovered(state.failures);
            state.failures = 0;
        }
        if (state.again) {
            state.again = false;
            copy();
        } else {
            state.busy = false;
            if (Module.onPersisted)
                Module.onPersisted();
        }
    });
    copy();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void velqorPersistFailed(const char* why) {
    engine::log::error(std::string("Cannot save the data folder to the browser's storage: ") +
                       (why ? why : "unknown error") + "; trying again until it can");
}

extern "C" EMSCRIPTEN_KEEPALIVE void velqorPersistRecovered(int failedCopies) {
    engine::log::info("The data folder is saved to the browser's storage again, after " +
                      std::to_string(failedCopies) + " failed copies");
}

namespace engine::DataFolder {

void persist() {
    velqorPersistDataFolder();
}

} // namespace engine::DataFolder
