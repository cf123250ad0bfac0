// In the browser the data folder is a folder of Emscripten's in-memory file system, mounted
// on its IndexedDB file system by the page before the game starts (and filled from it). Each
// write is copied to IndexedDB here. One copy runs at a time; writes that land while it runs
// are taken by one more copy after it. A copy reads every file of the folder in one go, in
// one IndexedDB transaction, so the stored folder is always the folder as it was between two
// frames, never half a file.
#include "engine/io/DataFolder.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, velqorPersistDataFolder, (), {
    const state = Module.velqorPersist || (Module.velqorPersist = { busy: false, again: false });
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    const copy = () => FS.syncfs(false, (err) => {
        if (err) {
            const text = String(err && (err.message || err.name) || err);
            const size = lengthBytesUTF8(text) + 1;
            const at = _malloc(size);
            stringToUTF8(text, at, size);
            _velqorPersistFailed(at);
            _free(at);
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
                       (why ? why : "unknown error"));
}

namespace engine::DataFolder {

void persist() {
    velqorPersistDataFolder();
}

} // namespace engine::DataFolder
