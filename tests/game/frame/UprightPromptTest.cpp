// The driving screen's "SET UPRIGHT" button: it shows after the car has lain over for 2 s,
// not for a car that only leans or rolls back onto its wheels, and hides once the car stands.
#include "game/frame/UprightPrompt.h"

#include "engine/core/Runtime.h"
#include "game/frame/Options.h"

#include <gtest/gtest.h>

using namespace engine;
using game::UprightPrompt;

namespace {

constexpr float kFrame = 1.0f / 60;

// A map with just a car, the options and the prompt. The car has no `Rigidbody`, so it keeps the
// pose a test gives it.
struct Map {
    Runtime rt;
    SceneObject* car = nullptr;
    SceneObject* button = nullptr;
    UprightPrompt* prompt = nullptr;

    Map() {
        Runtime::ActivationBatch batch(rt);
        car = &rt.createObject("Car");
        car->setTag("PlayerCar");
        car->transform().setPosition({10, 0.5f, 20});
        auto& options = rt.createObject("Options").addComponent<game::Options>();
        SceneObject& holder = rt.createObject("UprightPrompt");
        // The button is a child of the object with the prompt, so hiding it leaves the prompt
        // itself active and able to show it again.
        button = &holder.createChild("SetUprightButton");
        prompt = &holder.addComponent<UprightPrompt>();
        prompt->button = button;
        prompt->options = &options;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            rt.step(kFrame);
    }
    // Sets the whole rotation, with a heading of 30 degrees that the press test expects to find
    // again.
    void roll(float degrees) { car->transform().setEulerAngles({0, 30, degrees}); }
    bool shown() const { return button->activeInHierarchy(); }
};

} // namespace

TEST(UprightPrompt, ShowsAfterTheCarHasLainOverForTwoSeconds) {
    struct Case {
        const char* what;
        float roll;
        bool shows;
    };
    for (const Case c : {Case{"on its wheels", 0, false}, Case{"leaning on a slope", 40, false},
                         Case{"on its side", 90, true}, Case{"on its roof", 180, true}}) {
        SCOPED_TRACE(c.what);
        Map m;
        m.run(kFrame);
        EXPECT_FALSE(m.shown()) << "hidden when the map starts";
        m.roll(c.roll);
        // 1.9 s is just short of the wait and the 0.2 s after it goes just past, so the two checks
        // enclose the 2 s limit.
        m.run(1.9f);
        EXPECT_FALSE(m.shown()) << "not before 2 s";
        m.run(0.2f);
        EXPECT_EQ(m.shown(), c.shows);
    }
}

TEST(UprightPrompt, ACarThatRollsBackOntoItsWheelsStartsTheWaitAgain) {
    Map m;
    m.roll(90);
    m.run(1.5f);
    m.roll(0);
    // The prompt needs a frame with the car upright to notice it; without this step it would only
    // see one long time on its side and roof.
    m.run(kFrame);
    m.roll(180);
    // Over 3 s in all, but only 1.5 s since the car last stood. Another 0.6 s makes 2.1 s and the
    // button shows.
    m.run(1.5f);
    EXPECT_FALSE(m.shown());
    m.run(0.6f);
    EXPECT_TRUE(m.shown());
}

TEST(UprightPrompt, PressingItSetsTheCarUprightAndHidesIt) {
    Map m;
    m.roll(180);
    m.run(2.1f);
    ASSERT_TRUE(m.shown());
    m.prompt->SetUpright();
    // Gives the prompt frames in which to see the car standing and hide the button. The height is
    // the starting 0.5 plus a lift of 2.
    m.run(kFrame * 2);
    EXPECT_NEAR(Vector3::dot(m.car->transform().up(), Vector3::up()), 1, 1e-4);
    EXPECT_NEAR(m.car->transform().eulerAngles().y, 30, 0.01f) << "it keeps its heading";
    EXPECT_NEAR(m.car->transform().position().y, 2.5f, 1e-4) << "lifted clear of the ground";
    EXPECT_FALSE(m.shown());
}
