// The paint allowance: what "Azalt", "Arttir" and "Guncelle" store, return and show.
#include "game/paint/PaintCar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using game::PaintCar;

namespace {

struct AllowanceTest : ::testing::Test {
    StoredPrefs::Scope prefs;
    Runtime rt;
    PaintCar* paint = nullptr;
    Text* label = nullptr;
    Animator* finger = nullptr;

    AllowanceTest() {
        rt.registerScene("Garage", 1, [this](Scene& s) {
            SceneObject& screen = s.create("CarPaint");
            paint = &screen.addComponent<PaintCar>();
            label = &s.create("PaintCount").addComponent<Text>();
            finger = &s.create("FingerClick").addComponent<Animator>();
            auto controller = std::make_shared<AnimatorController>("Finger");
            controller->addState("Idle", nullptr);
            controller->addState("FingerClick", nullptr);
            finger->setController(controller);
            paint->PaintCount_Text = label;
            paint->FingerClick_Anim = finger;
        });
        rt.loadSceneNow("Garage");
        rt.step(1.0f / 60);
    }
};

TEST_F(AllowanceTest, CommandsStoreReturnAndLabelTheCount) {
    struct Case {
        int stored;
        const char* op;
        bool returned;
        int after;
        const char* label;
    };
    const Case cases[] = {
        {1, "Azalt", true, 0, "00"},       {2, "Azalt", true, 1, "01"},
        {0, "Arttir", true, 1, "01"},      {9, "Arttir", true, 10, "10"},
        {10, "Azalt", true, 9, "09"},      {1, "Guncelle", false, 1, "01"},
        {12, "Guncelle", false, 12, "12"}, {3, "azalt", false, 3, "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " at " + std::to_string(c.stored));
        StoredPrefs::SetInt(PaintCar::kCountKey, c.stored);
        label->text = "?";
        EXPECT_EQ(paint->BoyamaHakki(c.op), c.returned);
        EXPECT_EQ(StoredPrefs::GetInt(PaintCar::kCountKey), c.after);
        EXPECT_EQ(label->text, c.label);
        EXPECT_NE(finger->currentStateName(), "FingerClick");
    }
}

TEST_F(AllowanceTest, SpendingWithNothingLeftRefusesPointsTheFingerAndStoresNothing) {
    for (int stored : {0, -1}) {
        SCOPED_TRACE(stored);
        StoredPrefs::SetInt(PaintCar::kCountKey, stored);
        finger->play("Idle");
        label->text = "untouched";
        EXPECT_FALSE(paint->BoyamaHakki("Azalt"));
        EXPECT_EQ(StoredPrefs::GetInt(PaintCar::kCountKey), stored);
        EXPECT_EQ(finger->currentStateName(), "FingerClick");
        EXPECT_EQ(label->text, "untouched") << "a refusal leaves the label as it was";
    }
}

TEST_F(AllowanceTest, AnAbsentCountReadsAsNoneLeft) {
    ASSERT_FALSE(StoredPrefs::HasKey(PaintCar::kCountKey));
    EXPECT_FALSE(paint->BoyamaHakki("Azalt"));
    EXPECT_FALSE(StoredPrefs::HasKey(PaintCar::kCountKey));
    paint->BoyamaHakki("Guncelle");
    EXPECT_EQ(label->text, "00");
}

} // namespace
