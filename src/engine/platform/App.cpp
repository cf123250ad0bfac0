#include "engine/platform/App.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
int quitCalls = 0;
} // namespace

void App::quit() {
    ++quitCalls;
    log::info("App: quit requested");
}

bool App::quitRequested() {
    return quitCalls > 0;
}
int App::quitCount() {
    return quitCalls;
}
void App::reset() {
    quitCalls = 0;
}

// Per run: every new Runtime starts with no quit request ("App.quitCount" in scripts).
static const RegisterClassFields registered{"App",
                                            [](FieldList& f) { f.add("quitCount", quitCalls); }};

} // namespace engine
