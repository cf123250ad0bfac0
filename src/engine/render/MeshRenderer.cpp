/*
 * Keeps a renderer on its runtime's list between enable and disable, and splits its material from
 * the shared one on request. The destructor leaves the list as well, so no pointer to a dead
 * renderer stays there.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    runtime().leaveKind<MeshRenderer>(this);
}
void MeshRenderer::onEnable() {
    runtime().joinKind<MeshRenderer>(this);
}
void MeshRenderer::onDisable() {
    runtime().leaveKind<MeshRenderer>(this);
}

const MaterialPtr& MeshRenderer::material() {
    if (!ownsMaterial_) {
        material_ =
            material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        // A copy of "Stone" becomes "Stone (Instance)"; copying that one again adds no second
        // suffix.
        if (!material_->name().ends_with(" (Instance)"))
            material_->setName(material_->name() + " (Instance)");
        ownsMaterial_ = true;
    }
    return material_;
}

int MeshRenderer::layer() const {
    return sceneObject().layer();
}

void MeshRenderer::describe(FieldList& f) {
    f.add("mesh", mesh);
    f.add("material", material_);
    f.add("queue", queue);
    f.add("castShadows", castShadows);
}

} // namespace engine
