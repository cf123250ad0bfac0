// Rays: an origin and a unit direction (cameras make them from screen points; ray casts use them).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
