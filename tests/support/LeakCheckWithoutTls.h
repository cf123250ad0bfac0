// For test programs that draw with Mesa's drivers: in the sanitizer build, LeakSanitizer's
// tracer crashes (signal 11) while it reads the dynamic thread-local storage of those
// dlopen'ed drivers at the exit of some of them (seen under ctest only). Such a program's leak
// check skips thread-local storage; what only that storage points at is the loader's own list
// of such objects (suppressed in tests/sanitizers/lsan.supp). Include this in one file of the
// program; the options in LSAN_OPTIONS still apply on top.
#pragma once

extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
