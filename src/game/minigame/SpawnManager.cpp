/*
 * Two coroutines choose a template, a lane and a moment, and place puts the piece on the track,
 * reusing an idle one before it makes a new one. Remove is the way back: it resets the piece and
 * files it in the list that place draws from. The slot number kept on the piece's Obstacle joins
 * the two paths, with slots 0 and 1 for red's templates and 2 and 3 for blue's.
 */
#include "game/minigame/SpawnManager.h"

#include "engine/core/Runtime.h"
#include "game/minigame/Constants.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/Obstacle.h"

namespace game::minigame {

void SpawnManager::onCreate() {
    parent = runtime().find("Obstacles");
    for (auto& pool : idle_)
        pool.reserve(16); // more than a track ever holds of one template
}

// Running routines are not stopped first, so a second call without StopSpawning in between would
// double the obstacles.
void SpawnManager::StartSpawning() {
    startRoutine(SpawnRed());
    startRoutine(SpawnBlue());
}

void SpawnManager::StopSpawning() {
    stopAllRoutines();
}

engine::Routine SpawnManager::SpawnRed() {
    return spawn(true);
}

engine::Routine SpawnManager::SpawnBlue() {
    return spawn(false);
}

engine::Routine SpawnManager::spawn(bool redSide) {
    engine::Random& random = runtime().random();
    co_await engine::WaitSeconds{random.range(0.0f, 1.0f)};
    for (;;) {
        // Looked up after each wait, so a routine ends itself at its first wake-up after the game
        // stops.
        GameManager* game = Managers::Game();
        if (!game || !game->isGameActive)
            co_return;
        const int index = random.range(0, 2);
        const int lane = random.range(0, 2);
        const auto& templates = redSide ? red : blue;
        engine::SceneObject* original =
            index < static_cast<int>(templates.size()) ? templates[index].get() : nullptr;
        // A missing template ends this colour's routine until StartSpawning runs again; it does
        // not just skip one spawn.
        if (!original)
            co_return;
        const float x = redSide ? (lane == 0 ? Constants::LL : Constants::LR)
                                : (lane == 0 ? Constants::RL : Constants::RR);
        // Blue's second template, index 1, gets slot 2 + 1 = 3.
        place((redSide ? 0 : 2) + index, *original, {x + Constants::kTrackOffsetX, kSpawnY, 0});
        DifficultyManager* difficulty = Managers::Difficulty();
        // Read anew each round, so a changed interval counts from the next wait.
        co_await engine::WaitSeconds{difficulty ? difficulty->spawnInterval : 1.0f};
    }
}

void SpawnManager::place(int slot, const engine::SceneObject& original, engine::Vector3 at) {
    engine::SceneObject* into = parent.get();
    engine::Transform* intoTransform = into ? &into->transform() : nullptr;
    std::vector<engine::Ref<engine::SceneObject>>& pool = idle_[slot];
    while (!pool.empty() && !pool.back())
        pool.pop_back(); // gone with a scene change
    if (pool.empty()) {
        engine::SceneObject& made =
            runtime().instantiate(original, at, engine::Quaternion::identity(), intoTransform);
        // A piece without an Obstacle carries no slot, so Remove destroys it instead of pooling
        // it.
        if (Obstacle* o = made.getComponent<Obstacle>())
            o->poolSlot = slot;
        return;
    }
    engine::SceneObject& piece = *pool.back();
    pool.pop_back();
    piece.transform().setParent(intoTransform, false);
    piece.transform().setPositionAndRotation(at, engine::Quaternion::identity());
    // Activated last, so the piece appears already at its new place.
    piece.setActive(true);
}

void SpawnManager::Remove(engine::SceneObject& piece) {
    Obstacle* o = piece.getComponent<Obstacle>();
    const int slot = o ? o->poolSlot : -1;
    if (slot < 0 || slot >= kSlots || piece.destroyed()) {
        runtime().destroy(piece);
        return;
    }
    // Filing a piece twice would let two spawns share one object.
    if (!piece.activeSelf())
        return; // already back
    o->ResetForReuse();
    piece.setActive(false);
    piece.transform().setParent(&transform(), false);
    idle_[slot].emplace_back(&piece);
}

void SpawnManager::ClearObstacles() {
    engine::SceneObject* container = obstacleParent.get();
    if (!container)
        return;
    // From the end: a pooled piece leaves the container at once.
    const auto& children = container->children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (!children[i]->destroyed())
            Remove(*children[i]);
}

void SpawnManager::describe(engine::FieldList& f) {
    f.add("blue", blue);
    f.add("red", red);
    f.add("obstacleParent", obstacleParent);
    f.add("parent", parent);
}

} // namespace game::minigame
