// The mini-game's state machine as the player drives it: the first state, asking for the
// current state again, a state that is not there, two game-ending contacts in one physics
// step, the time and game counts of restart, continue, home and game over, coming back
// through the phone in the middle of a game, and the per-frame lines at the debug level.
#include "LanoraStage.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/GameOverState.h"
#include "game/minigame/GamePlayState.h"
#include "game/minigame/MenuState.h"

#include <gtest/gtest.h>

using namespace lanora_test;

namespace {

const char* kMenuOn = "<color=green>Menu State</color> OnActive";
const char* kMenuOff = "<color=red>Menu State</color> OnDeactivate";
const char* kPlayOff = "<color=red>Gameplay State</color> OnDeactivate";
const char* kOverOn = "<color=green>Game Over State</color> OnActive";
const char* kOverOff = "<color=red>Game Over State</color> OnDeactivate";

} // namespace

TEST(LanoraStates, FirstStateOnlyActivatesTheMenuAndAskingAgainRestartsIt) {
    engine::LogCapture log;
    Stage s;
    EXPECT_EQ(s.state(), "MenuState");
    EXPECT_EQ(log.count(kMenuOn), 1u);
    EXPECT_EQ(log.count("OnDeactivate"), 0u) << "nothing was current before the first state";
    s.seconds(0.4f);
    EXPECT_TRUE(s.shown("MainMenu")) << "the menu shows 0.3 s after the state begins";

    log.clear();
    s.game().SetState<mg::MenuState>();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, kMenuOff);
    EXPECT_EQ(log.lines()[1].text, kMenuOn);
}

TEST(LanoraStates, AStateThatIsNotThereLeavesNoneAndNothingRuns) {
    struct Case {
        const char* what;
        void (*ask)(mg::GameManager&);
    };
    const Case cases[] = {
        {"a class with no component under the manager",
         [](mg::GameManager& g) { g.SetState<engine::Camera>(); }},
        {"a component that is not a state",
         [](mg::GameManager& g) { g.SetState<mg::ScoreManager>(); }},
    };
    for (const Case& c : cases) {
        Stage s;
        engine::LogCapture log;
        c.ask(s.game());
        EXPECT_EQ(s.state(), "none") << c.what;
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0].text, kMenuOff) << c.what;
        engine::log::setDebugEnabled(true);
        s.step(3);
        engine::log::setDebugEnabled(false);
        EXPECT_EQ(log.count("OnUpdate"), 0u) << c.what << ": no state, no update";
        s.game().SetState<mg::MenuState>();
        EXPECT_EQ(s.state(), "MenuState") << c.what << ": a later request succeeds";
    }
}

TEST(LanoraStates, PerFrameLinesOnlyAtTheDebugLevel) {
    Stage s;
    engine::LogCapture log;
    s.step(4);
    EXPECT_EQ(log.count("OnUpdate"), 0u);
    engine::log::setDebugEnabled(true);
    s.step(4);
    engine::log::setDebugEnabled(false);
    EXPECT_EQ(log.count("<color=yellow>Menu State</color> OnUpdate"), 4u);
}

TEST(LanoraStates, TwoGameEndingContactsInOneStepCountTwoGames) {
    Stage s;
    s.play();
    engine::LogCapture log;
    s.drop("RedDodge", s.at("RedCar"));
    s.drop("BlueDodge", s.at("BlueCar"));
    s.step();
    EXPECT_EQ(s.stats().numberOfGames, 2);
    EXPECT_EQ(log.count(kOverOn), 2u) << "the losing sound starts with each";
    ASSERT_EQ(log.count(kOverOff), 1u);
    std::vector<std::string> order;
    for (const auto& l : log.lines())
        if (l.text.find("State") != std::string::npos)
            order.push_back(l.text);
    EXPECT_EQ(order, (std::vector<std::string>{kPlayOff, kOverOn, kOverOff, kOverOn}));
    const engine::AudioSource& fx = *s.object("LanoraSound").getComponent<engine::AudioSource>();
    EXPECT_EQ(fx.clip(), mg::Managers::Audio()->loseSound);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(s.obstacleCount(), 0) << "the track is cleared";
}

TEST(LanoraStates, TimeAndGamesCountedAsEachWayOutOfAGameSays) {
    struct Case {
        const char* button;
        const char* stateAfter;
        int games;
    };
    const Case cases[] = {
        {"Restart", "GamePlayState", 0},
        {"Continue", "GamePlayState", 0},
        {"Back", "MenuState", 0},
        {"Home", "MenuState", 0},
    };
    for (const Case& c : cases) {
        Stage s;
        s.play();
        s.score().OnScore(3);
        s.seconds(2);
        const float before = s.stats().timeSpent;
        // The buttons act whether or not their screen shows (the script driver's click needs
        // it shown, so call the click operations through the buttons' objects).
        s.object(c.button).setActive(true);
        for (engine::SceneObject* o = s.object(c.button).parent(); o; o = o->parent())
            o->setActive(true);
        ASSERT_TRUE(s.click(c.button)) << c.button;
        EXPECT_EQ(s.state(), c.stateAfter) << c.button;
        EXPECT_NEAR(s.stats().timeSpent - before, 2.5f, 1e-3f) << c.button << " ends the timing";
        EXPECT_EQ(s.stats().numberOfGames, c.games) << c.button;
        EXPECT_EQ(s.score().currentScore, 0) << c.button;
    }
    Stage lost;
    lost.play();
    lost.seconds(1);
    lost.drop("RedDodge", lost.at("RedCar"));
    lost.step();
    EXPECT_EQ(lost.state(), "GameOverState");
    EXPECT_EQ(lost.stats().numberOfGames, 1);
    EXPECT_NEAR(lost.stats().timeSpent, 1.5f, 0.02f);

    // A second game on the same stage adds its time to the first one's.
    const float first = lost.stats().timeSpent;
    ASSERT_TRUE(lost.click("Restart"));
    lost.spawner().StopSpawning();
    lost.seconds(2);
    lost.drop("RedDodge", lost.at("RedCar"));
    lost.step();
    EXPECT_EQ(lost.state(), "GameOverState");
    EXPECT_EQ(lost.stats().numberOfGames, 2);
    EXPECT_NEAR(lost.stats().timeSpent, first + 2.0f, 0.02f);
}

TEST(LanoraStates, ComingBackThroughThePhoneMidGameReturnsToTheMenu) {
    Stage s;
    s.play(false);
    s.seconds(1.2f); // the spawners have dropped their first pieces
    ASSERT_GT(s.obstacleCount(), 0);
    engine::SceneObject& world = s.object("LanoraGame");
    world.setActive(false); // the phone's "ClosePhone", which leaves "LanoraUI" on
    s.seconds(2);
    EXPECT_EQ(s.state(), "GamePlayState") << "nothing happens while the game is off";
    EXPECT_TRUE(s.object("LanoraUI").activeSelf());
    EXPECT_FALSE(s.shown("LeftTouch")) << "its touch areas do not lie over the phone's screens";
    EXPECT_FALSE(s.shown("Score"));
    world.setActive(true);
    EXPECT_EQ(s.state(), "MenuState");
    EXPECT_FALSE(s.game().isGameActive);
    s.step();
    EXPECT_EQ(s.obstacleCount(), 0) << "the frozen track is cleared";
    EXPECT_EQ(s.stats().numberOfGames, 0) << "an abandoned game is not counted";
    EXPECT_GT(s.stats().timeSpent, 1.6f);
    s.seconds(0.4f);
    EXPECT_TRUE(s.shown("MainMenu"));

    // Leaving from the menu changes no state on the way back.
    world.setActive(false);
    world.setActive(true);
    EXPECT_EQ(s.state(), "MenuState");

    // Home, and the phone closed before the menu had appeared: it appears on the way back.
    s.play();
    s.object("Back").getComponent<engine::Selectable>()->click();
    s.seconds(0.1f);
    world.setActive(false);
    world.setActive(true);
    s.seconds(0.4f);
    EXPECT_TRUE(s.shown("MainMenu"));
}
