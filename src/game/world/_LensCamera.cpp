/*
 * Sets each flare's brightness from its distance to this object on every frame, skipping
 * references that are empty.
 */
#include "game/world/_LensCamera.h"

#include "engine/core/Transform.h"
#include "engine/render/LensFlare.h"

#include <cmath>

namespace game {

using namespace engine;

float _LensCamera::brightnessAt(float distance) {
    const float b = 2.0f / distance;
    // Distance 4 gives 0.5 and distance 0.5 gives 4. Distance 0 divides to infinity, which the
    // test turns into 0, as it does a NaN.
    return std::isfinite(b) && b > 0 ? b : 0.0f;
}

void _LensCamera::onUpdate() {
    const Vector3 eye = transform().position();
    for (const Ref<LensFlare>& ref : lf)
        if (LensFlare* flare = ref.get())
            flare->brightness = brightnessAt(Vector3::distance(flare->transform().position(), eye));
}

void _LensCamera::describe(FieldList& f) {
    f.add("lf", lf);
}

} // namespace game
