// CapsuleMover: moves an upright capsule with collisions, as a walking character needs.
// move(delta) sweeps the capsule through the world and slides along what it hits, climbs
// ledges up to stepOffset, will not walk up slopes steeper than slopeLimit, keeps skinWidth
// away from surfaces, and keeps standing on the ground when walking down a gentle slope or
// a small step. Gravity is the caller's: the mover moves exactly as asked, no more.
// It is also a collider: triggers see it, rigid bodies bump into it.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleMover : public Collider {
    VQ_COMPONENT(CapsuleMover)

    enum Flags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    /// Degrees: steeper surfaces are walls.
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    /// Smaller moves are ignored (keeps a standing character from creeping).
    float minMoveDistance = 0.001f;
    Vector3 center{0, 1, 0};
    float radius = 0.5f;
    float height = 2.0f;

    /// Moves by `delta` (world units) and returns the collision flags of this move.
    int move(Vector3 delta);
    bool isGrounded() const { return (flags_ & Below) != 0; }
    int collisionFlags() const { return flags_; }
    /// Speed of the last move (units per second of the frame it ran in).
    Vector3 velocity() const { return velocity_; }

    ShapeDesc shape() const override;
    void describe(FieldList& f) override;

protected:
    bool isMover() const override { return true; }

private:
    int flags_ = None;
    Vector3 velocity_;
};

} // namespace engine
