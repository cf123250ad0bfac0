// Where the sun's shadow map lies. Internal to engine/render.
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// A square of the sun's view around the ground the main camera looks at, deep enough to hold
/// every caster between it and the sun. The square stays where it is until the point it
/// follows has drifted a step from its centre (a few metres; the map's rim fades out over
/// more than that), so the depths of the casters that stand still, drawn once, hold for many
/// frames. Its centre sits on whole texels, so shadow edges stay still when it moves.
class ShadowFraming {
public:
    /// How far the followed point may drift from the centre, as a share of the square's
    /// half-width (across the sun) and of the depth kept in front of the square (along it).
    static constexpr float kAcrossStep = 1.0f / 12.0f;
    static constexpr float kAlongStep = 1.0f / 8.0f;

    /// Follows `focus` (a world point) for a square `radius` across each way in `size`
    /// texels, seen along `sun` (towards the ground). True when the square moved or changed,
    /// so depths drawn for the old one no longer fit.
    bool follow(const glm::vec3& focus, const glm::vec3& sun, float radius, float depth, int size);

    /// World to the sun's view: x and y across the square, z the depth from its near end.
    const glm::mat4& view() const { return view_; }

private:
    glm::mat3 turn_{1.0f}; // world axes to the sun's
    glm::vec3 sun_{0.0f};
    glm::vec3 centre_{0.0f}; // in the sun's axes
    glm::mat4 view_{1.0f};
    float radius_ = 0, depth_ = 0;
    int size_ = 0;
    bool placed_ = false;
};

} // namespace engine
