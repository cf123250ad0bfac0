// Obstacle: a shape falling down one lane. A LET_GO obstacle is to be caught by the car of
// its side (a point, and the game gets faster) and ends the game when it reaches the end
// line; a HOLDER obstacle ends the game when a car touches it and just disappears at the
// end line.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

namespace game::minigame {

enum ObstacleType : int { LET_GO = 0, HOLDER = 1 };

class Obstacle : public engine::Component {
    VQ_COMPONENT(Obstacle)
public:
    int myType = LET_GO;
    /// The spawner's pool this piece goes back to, or -1 when it was made elsewhere.
    int poolSlot = -1;

    static constexpr float kHitFadeSeconds = 0.3f;

    void onStart() override;
    void onUpdate() override;
    void Move();
    void onContact2DBegin(engine::Collider2D& other) override;
    void describe(engine::FieldList& f) override;
    /// Back to the look it spawned with: no hit fade running, full colour, no hit effect.
    void ResetForReuse();

private:
    engine::Vector2 direction{0, -1};
    engine::Ref<engine::ParticleSystem> _hitParticle;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Color _initColor;
};

} // namespace game::minigame
