/*
 * Holds the sun's view still while the focus drifts a little, so that the kept shadow map stays
 * usable. The view moves only when the sun, the sizes or the focus change enough, and a true
 * result tells the caller to redraw.
 */
#include "engine/render/detail/ShadowFraming.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

bool ShadowFraming::follow(const glm::vec3& focus, const glm::vec3& sun, float radius, float depth,
                           int size) {
    if (!placed_ || sun != sun_) {
        // An up vector nearly parallel to the sun would make lookAt degenerate.
        const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        turn_ = glm::mat3(glm::lookAtLH(glm::vec3(0.0f), sun, up));
    }
    const glm::vec3 f = turn_ * focus;
    const bool stays = placed_ && sun == sun_ && radius == radius_ && depth == depth_ &&
                       size == size_ && std::abs(f.x - centre_.x) <= radius * kAcrossStep &&
                       std::abs(f.y - centre_.y) <= radius * kAcrossStep &&
                       std::abs(f.z - centre_.z) <= depth * kAlongStep;
    if (stays)
        return false;
    // Whole-texel steps keep shadow edges from shimmering: radius 64 and size 2048 give 0.0625, so
    // 10.04 becomes 10.0625.
    const float texel = 2.0f * radius / static_cast<float>(size);
    centre_ = {std::round(f.x / texel) * texel, std::round(f.y / texel) * texel, f.z};
    sun_ = sun;
    radius_ = radius;
    depth_ = depth;
    size_ = size;
    placed_ = true;
    // The sun's eye stands `depth` in front of the centre: z runs from 0 there.
    view_ = glm::translate(glm::mat4(1.0f), glm::vec3(-centre_.x, -centre_.y, depth - centre_.z)) *
            glm::mat4(turn_);
    return true;
}

} // namespace engine
