/*
 * Moves an upright capsule through the world in stages: push it out of overlaps, optionally lift
 * it by a step, slide it horizontally, then settle it downwards. The flags of one move feed the
 * next, since stepping up and snapping to the ground both depend on having been grounded before.
 * The object's transform is written once, after the final path is chosen.
 */
#include "engine/physics/CapsuleMover.h"

#include "engine/core/Runtime.h"
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShapeDesc CapsuleMover::shape() const {
    return ShapeDesc::capsule(center, radius, height);
}

void CapsuleMover::describe(FieldList& f) {
    f.add("slopeLimit", slopeLimit);
    f.add("stepOffset", stepOffset);
    f.add("skinWidth", skinWidth);
    f.add("minMoveDistance", minMoveDistance);
    f.add("center", center);
    f.add("radius", radius);
    f.add("height", height);
    f.addComputed("isGrounded", FieldKind::Bool,
                  [this] { return std::string(isGrounded() ? "true" : "false"); });
}

int CapsuleMover::move(Vector3 delta) {
    PhysicsWorld* world = runtime().findService<PhysicsWorld>();
    // Each early return gives back the previous flags, so a character that stands still stays
    // grounded.
    if (!world || !isActiveAndEnabled())
        return flags_;
    world->rebuildIfNeeded();
    detail::ColliderRecord* self = rec_.p;
    if (!self)
        return flags_;
    PhysicsWorld::Impl& im = world->impl();
    if (delta.sqrMagnitude() < minMoveDistance * minMoveDistance)
        return flags_;

    Transform& t = transform();
    // From the object's origin to the capsule's center, scaled and then rotated; subtracted again
    // when the transform is written.
    Vector3 offset = t.rotation() * Vector3::scale(self->scale, center);
    Vector3 start = t.position() + offset;
    Vector3 pos = im.recover(*self, start);
    const float skin = std::max(skinWidth, 1e-3f);
    // A unit normal's y is the cosine of the slope: at 45 degrees the limit is about 0.707, and a
    // smaller y is steeper.
    const float minWalkY = std::cos(slopeLimit * kDeg2Rad);
    const bool wasGrounded = isGrounded();
    const Vector3 horizontal{delta.x, 0, delta.z};
    const Vector3 recovered = pos;

    // One try of the whole move; the step-up is tried first and dropped when it only
    // served to creep up a surface too steep to walk.
    auto attempt = [&](bool allowStep, Vector3& groundNormal) {
        pos = recovered;
        int flags = None;
        detail::SweepHit hit;
        // Moves along `dir` for up to `distance`, stopping skin short of what it hits.
        auto travel = [&](Vector3 dir, float distance, detail::SweepHit* out) {
            detail::SweepHit h;
            // Looks skin farther than it travels. With skin 0.08, a hit at 0.2 allows 0.12; one at
            // 0.05 allows 0, never a step back.
            if (!im.sweep(*self, pos, dir, distance + skin, h)) {
                pos += dir * distance;
                return false;
            }
            pos += dir * std::clamp(h.distance - skin, 0.0f, distance);
            if (out)
                *out = h;
            return true;
        };

        float climbed = 0;
        if (allowStep && wasGrounded && horizontal.sqrMagnitude() > 1e-12f && stepOffset > 0) {
            float before = pos.y;
            travel(Vector3::up(), stepOffset, nullptr);
            // Measured, because a low ceiling can stop the lift before stepOffset.
            climbed = pos.y - before;
        }

        // Slide along what the horizontal move runs into.
        Vector3 remaining = horizontal;
        for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-12f; ++i) {
            float len = remaining.magnitude();
            Vector3 dir = remaining / len;
            Vector3 before = pos;
            if (!travel(dir, len, &hit))
                break;
            Vector3 n = hit.normal;
            if (n.y < minWalkY) {
                // Too steep to walk: a wall. Slide sideways only, never up it.
                flags |= Sides;
                n.y = 0;
                // A ceiling's normal has no sideways part to slide along.
                if (n.sqrMagnitude() < 1e-8f)
                    break;
                n = n.normalized();
            }
            // Drops the part of the unused move that points into the surface: (1,0,0) against
            // normal (-0.707,0,0.707) leaves about (0.5,0,0.5).
            Vector3 rest = dir * (len - (pos - before).magnitude());
            remaining = rest - n * Vector3::dot(rest, n);
            if (Vector3::dot(remaining, horizontal) <= 0)
                break; // a corner: going on would turn back
        }

        // Vertical: undo the step-up, then the asked vertical move; snap down when walking.
        float down = climbed - delta.y;
        // A lift of 0.3 with delta.y of -0.1 gives 0.4 down; with delta.y of 0.5, 0.2 is still to
        // rise.
        if (down < 0) {
            if (travel(Vector3::up(), -down, nullptr))
                flags |= Above;
            return flags;
        }
        float snap = (wasGrounded && delta.y <= 0) ? stepOffset : 0;
        if (im.sweep(*self, pos, Vector3::down(), down + snap + skin, hit)) {
            float go = std::max(0.0f, hit.distance - skin);
            // Ground within the asked drop counts at any slope; ground reached only by the snap
            // must be walkable.
            if (go <= down + 1e-5f || hit.normal.y >= minWalkY) {
                pos.y -= std::min(go, down + snap);
                groundNormal = hit.normal;
                return flags | Below;
            }
        }
        pos.y -= down;
        return flags;
    };

    Vector3 groundNormal = Vector3::up();
    int flags = attempt(true, groundNormal);
    if (groundNormal.y < minWalkY && pos.y > recovered.y + 1e-4f)
        flags = attempt(false, groundNormal);

    im.placeMover(*self, pos);
    t.setPosition(pos - offset);
    self->lastPos = t.position();
    self->lastRot = t.rotation();
    float dt = runtime().time().deltaTime();
    // Measured from start, so the push out of overlaps counts too; a zero frame time gives zero
    // velocity.
    velocity_ = dt > 0 ? (pos - start) / dt : Vector3{};
    flags_ = flags;
    return flags;
}

} // namespace engine
