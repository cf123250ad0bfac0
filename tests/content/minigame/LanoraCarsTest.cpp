// The two cars: a switch goes exactly from one lane to the other, tilting on the way and
// straight again at the end; a switch while moving is ignored; a car off its lanes never
// moves; and the log lines of a switch.
#include "LanoraStage.h"

#include <gtest/gtest.h>

using namespace lanora_test;

TEST(LanoraCars, ASwitchGoesExactlyToTheOtherLaneTiltingOnTheWay) {
    Stage s;
    mg::Car& red = *s.game().red;
    const float start = red.transform().position().x;
    ASSERT_EQ(start, red.rightLane) << "the red car starts on its inner lane";
    EXPECT_EQ(red.sign(), 1.0f) << "the track lies at negative x";

    engine::LogCapture log;
    red.ChangeLane();
    s.step(2);
    const float midway = red.transform().position().x;
    EXPECT_LT(midway, red.rightLane);
    EXPECT_GT(midway, red.leftLane);
    EXPECT_TRUE(red.rotatingLeft());
    red.ChangeLane(); // ignored while it moves
    s.step(3);
    EXPECT_GT(std::fabs(red.transform().eulerAngles().z), 5.0f) << "leaning into the move";
    s.seconds(0.5f);
    EXPECT_EQ(red.transform().position().x, red.leftLane) << "exactly on the lane";
    EXPECT_FALSE(red.rotatingLeft());
    EXPECT_NEAR(red.transform().eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(log.count("asdasd"), 0u) << "only a move to the right writes it";
    ASSERT_EQ(log.lines().size(), 2u) << "each call writes the car's x first, also when ignored";
    EXPECT_EQ(log.lines()[0].text, "-10001.31");
    EXPECT_EQ(std::stof(log.lines()[1].text), midway);

    log.clear();
    red.ChangeLane();
    s.seconds(0.5f);
    EXPECT_EQ(red.transform().position().x, red.rightLane);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "-10004");
    EXPECT_EQ(log.lines()[1].text, "asdasd");
}

TEST(LanoraCars, ACarOffItsLanesNeverMoves) {
    Stage s;
    mg::Car& blue = *s.game().blue;
    blue.transform().setPosition({-9999.0f, blue.transform().position().y, 0});
    blue.ChangeLane();
    s.seconds(0.5f);
    EXPECT_EQ(blue.transform().position().x, -9999.0f);
}
