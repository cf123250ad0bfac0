/*
 * Keeps the light joined to the runtime's set of lights while it is enabled, and leaves on disable
 * or destruction.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

Light::~Light() {
    runtime().leaveKind<Light>(this);
}
void Light::onEnable() {
    runtime().joinKind<Light>(this);
}
void Light::onDisable() {
    runtime().leaveKind<Light>(this);
}

Vector3 Light::direction() const {
    // Read from the transform on each call, so turning the object turns the light.
    return transform().forward();
}

void Light::describe(FieldList& f) {
    f.add("color", color);
    f.add("intensity", intensity);
    f.add("shadows", shadows);
    f.add("shadowDistance", shadowDistance);
    f.add("shadowResolution", shadowResolution);
}

} // namespace engine
