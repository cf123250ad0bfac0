#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Light::~Light() {
    RenderRegistry<Light>::remove(this);
}
void Light::onEnable() {
    RenderRegistry<Light>::add(this);
}
void Light::onDisable() {
    RenderRegistry<Light>::remove(this);
}

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::describe(FieldList& f) {
    f.add("color", color);
    f.add("intensity", intensity);
}

} // namespace engine
