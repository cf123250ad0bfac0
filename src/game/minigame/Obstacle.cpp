/*
 * Moves a falling piece each frame and decides, on contact, what its type and the other collider's
 * tag lead to: a point, a lost game or plain removal. Speed comes from the difficulty manager, and
 * the results go to the score, audio and game managers. A piece leaves through removePiece, which
 * prefers the spawner's pool, so a piece may be used again and ResetForReuse has to undo what a
 * hit changed.
 */
#include "game/minigame/Obstacle.h"

#include "engine/anim/Tweener.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/GameOverState.h"
#include "game/minigame/Managers.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/SpawnManager.h"

namespace game::minigame {

void Obstacle::onStart() {
    _hitParticle = sceneObject().getComponentInChildren<engine::ParticleSystem>(true);
    _spriteRenderer = sceneObject().getComponent<engine::SpriteRenderer>();
    // The colour is captured before any hit, because the fade takes its red, green and blue from
    // it and ResetForReuse restores it.
    if (engine::SpriteRenderer* r = _spriteRenderer.get())
        _initColor = r->color;
}

void Obstacle::onUpdate() {
    Move();
}

// Without a difficulty manager there is no speed to go by, and the piece stands still.
void Obstacle::Move() {
    DifficultyManager* d = Managers::Difficulty();
    if (!d)
        return;
    // The piece covers obstacleSpeed units in one spawnInterval, so a shorter interval also means
    // a faster fall. With speed 6, interval 2 and a frame of 0.02 s, k is 6 / 2 * 0.02 = 0.06, and
    // direction (0, -1) gives a step of 0.06 down the piece's own rotated axis. The interval must
    // not be 0.
    const float k = d->obstacleSpeed * 1.0f / d->spawnInterval * runtime().time().deltaTime();
    engine::Transform& t = transform();
    t.setLocalPosition(t.localPosition() +
                       t.localRotation() * engine::Vector3{direction.x * k, direction.y * k, 0});
}

namespace {
// Off the track: back to the spawner's pool, or destroyed when there is no spawner.
void removePiece(engine::Runtime& rt, engine::SceneObject& piece) {
    if (SpawnManager* spawner = Managers::Spawner())
        spawner->Remove(piece);
    else
        rt.destroy(piece);
}
} // namespace

void Obstacle::onContact2DBegin(engine::Collider2D& other) {
    const std::string& tag = other.tag();
    // Contacts with any other tag are ignored, which leaves four cases of type and tag.
    const bool car = tag == "CAR", end = tag == "END";
    if (!car && !end)
        return;
    if (myType == LET_GO && car) {
        if (AudioManager* audio = Managers::Audio())
            audio->PlayCollectSound();
        if (ScoreManager* score = Managers::Score())
            score->OnScore(1);
        if (DifficultyManager* d = Managers::Difficulty())
            d->IncreaseDifficulty();
        // Removal comes last, since after it the piece is back in the pool or due to be destroyed.
        removePiece(runtime(), sceneObject());
    } else if (myType == LET_GO && end) {
        if (GameManager* game = Managers::Game())
            game->SetState<GameOverState>();
        removePiece(runtime(), sceneObject());
    } else if (myType == HOLDER && car) {
        // The state change comes before the fade, so the check below sees whether it has already
        // put this piece away.
        if (GameManager* game = Managers::Game())
            game->SetState<GameOverState>();
        // A pooled piece the game over put back is off the track: no fade for it.
        engine::SpriteRenderer* r = sceneObject().activeSelf() ? _spriteRenderer.get() : nullptr;
        if (r) {
            // The game over above clears the track, so this fade is usually dropped with its
            // obstacle at the end of the frame, callbacks and all.
            engine::Ref<Obstacle> self(this);
            // Only the alpha changes, to 0 over 0.3 s. The callbacks hold a Ref instead of a bare
            // pointer and test it, because the obstacle can be gone by the time they run.
            engine::Tweener::color(*r, {_initColor.r, _initColor.g, _initColor.b, 0},
                                   kHitFadeSeconds)
                .onStart([self] {
                    if (self && self->_hitParticle)
                        self->_hitParticle->play();
                })
                .onComplete([self] {
                    if (self)
                        removePiece(self->runtime(), self->sceneObject());
                });
        }
    } else if (myType == HOLDER && end) {
        removePiece(runtime(), sceneObject());
    }
}

void Obstacle::ResetForReuse() {
    // An empty renderer reference skips the restore, so a colour that was never captured is not
    // written.
    if (engine::SpriteRenderer* r = _spriteRenderer.get()) {
        // The fade is killed before the colour is set; a fade still running would overwrite it
        // again.
        engine::Tweener::kill(r);
        r->color = _initColor;
    }
    if (engine::ParticleSystem* p = _hitParticle.get())
        p->stop();
}

void Obstacle::describe(engine::FieldList& f) {
    f.add("myType", myType);
    f.add("poolSlot", poolSlot);
    f.add("direction", direction);
    f.add("_hitParticle", _hitParticle);
    f.add("_spriteRenderer", _spriteRenderer);
    f.add("_initColor", _initColor);
}

} // namespace game::minigame
