// Test entry point: quiet console log (the history still records every line).
#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::log::setConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
