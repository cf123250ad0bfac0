// A fresh runtime with the mini-game on its own stage, stepped at a fixed frame time, and
// the few moves the tests make: starting a game with the track kept clear, dropping a piece
// onto a car or the end line, and reading what the player sees.
#pragma once

#include "content/minigame/Lanora.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/minigame/Car.h"
#include "game/minigame/Constants.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/SpawnManager.h"

#include <cmath>
#include <string>

namespace lanora_test {

namespace mg = game::minigame;

constexpr float kDt = 1.0f / 64; // exact in binary

class Stage {
public:
    engine::Runtime rt;

    explicit Stage(std::uint32_t seed = 12345) {
        engine::log::setConsoleEnabled(false);
        rt.random().seed(seed);
        rt.registerScene("Lanora", 0, content::buildLanoraScene);
        rt.loadSceneNow("Lanora");
        step(); // the game manager's first frame enters the menu
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            rt.step(kDt);
    }
    void seconds(float s) { step(static_cast<int>(std::lround(s / kDt))); }

    mg::GameManager& game() { return *mg::Managers::Game(); }
    mg::ScoreManager& score() { return *mg::Managers::Score(); }
    mg::SpawnManager& spawner() { return *mg::Managers::Spawner(); }
    mg::DifficultyManager& difficulty() { return *mg::Managers::Difficulty(); }
    mg::PlayerStats& stats() { return *game().stats; }
    std::string state() {
        mg::StatesBase* s = game().State();
        return s ? s->ToString() : "none";
    }

    engine::SceneObject& object(const std::string& name) {
        engine::SceneObject* o = rt.findAnyByName(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    std::string text(const std::string& name) {
        return object(name).getComponent<engine::Text>()->text;
    }
    bool click(const std::string& name) {
        auto* b = object(name).getComponent<engine::Selectable>();
        return b && b->click();
    }

    /// Presses Play and lets the screen switch; with `clearTrack` no spawner drops anything.
    void play(bool clearTrack = true) {
        if (!shown("Continue"))
            seconds(0.35f); // the menu shows 0.3 s after it is entered
        click("Continue");
        if (clearTrack)
            spawner().StopSpawning();
        seconds(0.5f);
    }

    engine::SceneObject& obstacles() { return object("Obstacles"); }
    int obstacleCount() { return static_cast<int>(obstacles().children().size()); }

    /// Drops a clone of a template ("RedCatch", "RedDodge", "BlueCatch", "BlueDodge") at a
    /// world point, into the obstacle container unless told otherwise.
    engine::SceneObject& drop(const std::string& templ, engine::Vector3 at, bool intoTrack = true) {
        engine::SceneObject* t = rt.resources().loadTemplate("Lanora/" + templ);
        if (!t)
            throw std::runtime_error("no template " + templ);
        return rt.instantiate(*t, at, engine::Quaternion::identity(),
                              intoTrack ? &obstacles().transform() : nullptr);
    }
    engine::Vector3 at(const std::string& name) { return object(name).transform().position(); }
};

} // namespace lanora_test
