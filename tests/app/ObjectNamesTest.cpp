// How scripts name objects: `click` takes the object of that name that carries a control
// (the phone's buttons share their names with its screens), and every command takes the end
// of a path ("PhotoButton1/Delete": the first object whose path ends with those names).
#include "app/GameCommands.h"
#include "app/ScriptDriver.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace engine;

namespace {

struct ObjectNamesTest : ::testing::Test {
    Runtime rt;
    std::ostringstream out;
    app::ScriptDriver driver{rt, 1.0f / 60, out};
    std::map<std::string, int> clicks; // by path

    ObjectNamesTest() {
        app::addGameCommands(driver, rt, {});
        rt.registerScene("City", 2, [this](Scene& s) {
            SceneObject& screens = s.create("Phone").createChild("Screens");
            screens.createChild("Camera"); // the screen: no button, first in the hierarchy
            SceneObject& menu = screens.createChild("Menu");
            button(menu.createChild("Camera"));
            SceneObject& photos = screens.createChild("Galery").createChild("Photos");
            for (int i = 0; i < 2; ++i)
                button(button(photos.createChild("PhotoButton" + std::to_string(i)))
                           .createChild("Delete"));
            SceneObject& hidden = s.create("Old");
            button(hidden.createChild("Music"));
            hidden.setActive(false);
            button(s.create("Music"));
        });
        rt.loadSceneNow("City");
    }
    SceneObject& button(SceneObject& o) {
        o.addComponent<Button>().addListener(
            [this](Button& b) { ++clicks[b.sceneObject().path()]; });
        return o;
    }
    int run(const std::string& text) { return driver.runText(text); }
};

TEST_F(ObjectNamesTest, ClickPressesTheObjectOfThatNameThatCarriesAControl) {
    EXPECT_EQ(run("click Camera\nclick Music"), 0) << out.str();
    EXPECT_EQ(clicks["Phone/Screens/Menu/Camera"], 1);
    EXPECT_EQ(clicks["Music"], 1) << "an active control before a hidden one";
    EXPECT_EQ(clicks["Old/Music"], 0);
    // Other commands keep taking the first object of the name: the screen.
    EXPECT_EQ(run("expect active Camera true\nactivate Camera false\n"
                  "expect active Phone/Screens/Camera false\nexpect active "
                  "Phone/Screens/Menu/Camera true"),
              0)
        << out.str();
}

TEST_F(ObjectNamesTest, EveryCommandTakesTheEndOfAPath) {
    EXPECT_EQ(run("click PhotoButton1/Delete\nclick Photos/PhotoButton0\n"
                  "activate PhotoButton0/Delete false\nexpect active "
                  "Galery/Photos/PhotoButton0/Delete false\n"
                  "expect active PhotoButton1/Delete true"),
              0)
        << out.str();
    EXPECT_EQ(clicks["Phone/Screens/Galery/Photos/PhotoButton1/Delete"], 1);
    EXPECT_EQ(clicks["Phone/Screens/Galery/Photos/PhotoButton0"], 1);
    EXPECT_EQ(clicks["Phone/Screens/Galery/Photos/PhotoButton0/Delete"], 0);

    std::ostringstream o;
    app::ScriptDriver d(rt, 1.0f / 60, o);
    app::addGameCommands(d, rt, {});
    EXPECT_EQ(d.runText("click Photos/PhotoButton7/Delete"), 1);
    EXPECT_NE(o.str().find("no object 'Photos/PhotoButton7/Delete'"), std::string::npos) << o.str();
}

} // namespace
