// Character selection: wrap-around and the lock, the materials' looks, the stored choice
// that skips the selection, and the holder keeping only the chosen character in a map.
#include "game/world/CharacterMenu.h"
#include "game/world/Characters.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/frame/Menu.h"

#include <gtest/gtest.h>

using namespace engine;
using game::CharacterMenu;
using game::Characters;

namespace {

// Runs the character selection through three small scenes: the selection itself, the garage it
// leads to, and a city whose holder keeps one character. CharacterMenu moves the highlight and
// writes the choice to StoredPrefs; Characters reads it back to decide which child stays. A static
// flag, changeable, locks the buttons after every highlight, so a test has to set it again before
// each press. The scenes are only registered in the fixture, so a test can store a choice first
// and then load the one it needs.
constexpr float kDt = 1.0f / 60;

struct SelectionFixture : ::testing::Test {
    StoredPrefs::Scope prefs; // a fresh in-memory store
    Runtime rt;
    CharacterMenu* menu = nullptr;
    std::vector<MaterialPtr> materials;

    SelectionFixture() {
        // Both flags are static and outlive a test, so each test starts from the same values here.
        CharacterMenu::changeable = true;
        CharacterMenu::isComeOtherScene = false;
        // The fixture and the menu share these materials, so the tests see the looks the menu
        // gives them.
        for (int i = 0; i < 3; ++i)
            materials.push_back(
                std::make_shared<Material>("Standard", Color::white(), "M" + std::to_string(i)));
        rt.registerScene("Characters", 0, [this](Scene& s) {
            SceneObject& holder = s.create("Characters");
            holder.addComponent<Characters>();
            SceneObject& m = s.create("CharacterMenu");
            // Each load of this scene builds a new menu and points here to it; a pointer taken
            // before a reload must not be used after it.
            menu = &m.addComponent<CharacterMenu>();
            menu->orginal_Materials = materials;
            // Angles within 0..360 and not across 0: the spot turns on plain angle values.
            menu->spotAngleValues = {150, 180, 210};
            menu->color1 = Color(0.1f, 0.1f, 0.1f, 1);
            menu->color2 = Color(1, 1, 1, 1);
            menu->spot = &s.create("Spot");
            // One controller serves all three animators, yet each plays its own state, which is
            // why a test can ask the first one alone.
            auto controller = std::make_shared<AnimatorController>("Selection");
            controller->addState("Idle", std::make_shared<AnimationClip>("Idle", 1.0f));
            controller->addState("Oley", std::make_shared<AnimationClip>("Oley", 1.5f, false));
            for (int i = 0; i < 3; ++i) {
                SceneObject& c = holder.createChild("Char" + std::to_string(i));
                Animator& a = c.addComponent<Animator>();
                a.setController(controller);
                menu->animators.emplace_back(&a);
            }
        });
        rt.registerScene("Garage", 1, [](Scene& s) { s.create("GarageFloor"); });
        rt.registerScene("City", 2, [](Scene& s) {
            SceneObject& holder = s.create("Characters");
            // The children are made before the component is added and start inactive, so the
            // chosen one can only be active if the holder switches it on.
            for (int i = 0; i < 3; ++i)
                holder.createChild("Char" + std::to_string(i)).setActive(false);
            holder.addComponent<Characters>();
        });
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            rt.step(kDt);
    }
};

TEST_F(SelectionFixture, FirstRunHighlightsTheFirstAndTurnsTheSpotToIt) {
    rt.loadSceneNow("Characters");
    // Two seconds leave the spot time to turn to its angle; the other checks do not depend on the
    // wait.
    run(120);
    EXPECT_EQ(menu->selectedChar, 0);
    EXPECT_FLOAT_EQ(menu->finish, 150);
    EXPECT_NEAR(menu->spot->transform().eulerAngles().y, 150, 0.5f);
    EXPECT_EQ(materials[0]->shader(), "Standard");
    // Characters that are not highlighted lose their lit shader and are drawn flat in color1.
    EXPECT_EQ(materials[1]->shader(), "Unlit/Color");
    EXPECT_EQ(materials[1]->color(), menu->color1);
    EXPECT_EQ(menu->animators[0]->currentStateName(), "Oley");
}

TEST_F(SelectionFixture, ButtonsWrapAroundAndStayLockedUntilUnlocked) {
    rt.loadSceneNow("Characters");
    // One frame is enough for the first highlight, which also sets the lock.
    run(1);
    EXPECT_FALSE(CharacterMenu::changeable) << "each highlight locks the buttons";
    menu->RightLeftChange(true);
    EXPECT_EQ(menu->selectedChar, 0) << "locked";

    // Every step from every character, both ways: a wrap that fires one step early shows up
    // on the step next to the end, not only on the end itself.
    struct Step {
        bool right;
        int expected;
    };
    // From character 0 the steps go left all the way round (2, 1, 0), then right all the way round
    // (1, 2, 0), and end with a left press across the wrap to 2.
    const Step steps[] = {{false, 2}, {false, 1}, {false, 0}, {true, 1},
                          {true, 2},  {true, 0},  {false, 2}};
    Characters* holder = rt.findAnyByName("Characters")->getComponent<Characters>();
    for (Step s : steps) {
        const int from = menu->selectedChar;
        // ChangeBool takes the lock off; without it the press below would be ignored.
        holder->ChangeBool();
        menu->RightLeftChange(s.right);
        EXPECT_EQ(menu->selectedChar, s.expected)
            << (s.right ? "right" : "left") << " from " << from;
        EXPECT_FLOAT_EQ(menu->finish, menu->spotAngleValues[s.expected]);
        EXPECT_FALSE(CharacterMenu::changeable);
        // The opposite button is tried at once. Were the lock missing, the selection would go back
        // to where it came from.
        menu->RightLeftChange(!s.right);
        EXPECT_EQ(menu->selectedChar, s.expected) << "locked again after the change";
    }
}

TEST_F(SelectionFixture, LeftFromTheSecondCharacterSelectsTheFirst) {
    rt.loadSceneNow("Characters");
    run(1);
    // The flag is set directly here, which opens the buttons just as ChangeBool does.
    CharacterMenu::changeable = true;
    menu->RightLeftChange(true); // character 1
    CharacterMenu::changeable = true;
    menu->RightLeftChange(false);
    // The choice is checked through the stored value, so this covers the whole way from the press
    // to what later scenes read.
    menu->SelectChar();
    EXPECT_EQ(StoredPrefs::GetInt("selectedChar"), 0);
}

TEST_F(SelectionFixture, SelectStoresTheChoiceRestoresTheMaterialsAndGoesToTheGarage) {
    rt.loadSceneNow("Characters");
    run(1);
    CharacterMenu::changeable = true;
    // Left from character 0 wraps to the last one, so the stored number differs from the one
    // highlighted at the start.
    menu->RightLeftChange(false); // character 2
    menu->SelectChar();
    // All three are checked, because the two that were not chosen had been drawn flat and must be
    // put back too.
    for (auto& m : materials) {
        EXPECT_EQ(m->shader(), "Standard");
        EXPECT_EQ(m->color(), menu->color2);
    }
    EXPECT_TRUE(StoredPrefs::GetBool("CharacterSelected"));
    EXPECT_EQ(StoredPrefs::GetInt("selectedChar"), 2);
    // The choice is stored at once, but the garage is only expected after the next frame.
    run(1);
    EXPECT_EQ(rt.activeScene().name(), "Garage");
}

TEST_F(SelectionFixture, AStoredChoiceSkipsTheSelectionUnlessTheGarageSentThePlayer) {
    StoredPrefs::SetBool("CharacterSelected", true);
    StoredPrefs::SetInt("selectedChar", 1);
    // No frame is stepped: the garage must already be the active scene when the load returns.
    rt.loadSceneNow("Characters");
    EXPECT_EQ(rt.activeScene().name(), "Garage") << "the selection never reaches the screen";

    // With this flag set the stored choice no longer skips the selection; it only decides which
    // character is highlighted first.
    CharacterMenu::isComeOtherScene = true;
    rt.loadSceneNow("Characters");
    run(1);
    EXPECT_EQ(rt.activeScene().name(), "Characters");
    EXPECT_EQ(menu->selectedChar, 1) << "the stored character is highlighted";
}

TEST_F(SelectionFixture, InAMapOnlyTheChosenCharacterIsLeftAndActive) {
    StoredPrefs::SetInt("selectedChar", 2);
    rt.loadSceneNow("City");
    run(1);
    SceneObject* holder = rt.findAnyByName("Characters");
    // After one frame the two other children are gone from the holder, not merely hidden.
    ASSERT_EQ(holder->transform().childCount(), 1);
    SceneObject& kept = holder->transform().child(0).sceneObject();
    EXPECT_EQ(kept.name(), "Char2");
    EXPECT_TRUE(kept.activeInHierarchy());
}

TEST_F(SelectionFixture, GarageStartTagsTheChosenCharacterAsThePlayer) {
    StoredPrefs::SetInt("selectedChar", 1);
    // The stored number is set before this load, and the city's own holder has its own three
    // children; the holder built below is a separate one.
    rt.loadSceneNow("City");
    // The start button's work, on a holder that still has all three.
    SceneObject& holder = rt.createObject("Holder");
    for (int i = 0; i < 3; ++i)
        holder.createChild("C" + std::to_string(i));
    // SetTag is called straight after the component is added, before any frame has run on it.
    holder.addComponent<Characters>().SetTag();
    run(1);
    ASSERT_TRUE(game::Menu::Player_Obj);
    EXPECT_EQ(game::Menu::Player_Obj->name(), "C1");
    // The tag lookup and the menu's static reference must lead to the same object, since other
    // code may use either.
    EXPECT_EQ(rt.findWithTag("Player"), game::Menu::Player_Obj.get());
    EXPECT_EQ(holder.transform().childCount(), 1);
}

} // namespace
