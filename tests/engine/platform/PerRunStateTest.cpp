// What one run leaves behind does not reach the next: a quit request, the links opened and
// the screen size start clean with every new Runtime.
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/App.h"
#include "engine/platform/Browser.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PerRunState, ANewRuntimeStartsWithoutTheLastRunsQuitLinksAndScreen) {
    Browser::setHeadless(true);
    {
        Runtime rt;
        App::quit();
        ASSERT_TRUE(Browser::openUrl("https://store.example/velqor"));
        Screen::setSize(640, 480);
        FieldList holder;
        const Field* quits = ClassFields::instance().find("App.quitCount", holder);
        ASSERT_NE(quits, nullptr);
        EXPECT_TRUE(fieldMatches(*quits, "1"));
    }
    Runtime next;
    EXPECT_FALSE(App::quitRequested());
    EXPECT_TRUE(Browser::opened().empty());
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Browser::headless()) << "the app's setting, not the run's";
}
