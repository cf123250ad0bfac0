#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    RenderRegistry<MeshRenderer>::remove(this);
}
void MeshRenderer::onEnable() {
    RenderRegistry<MeshRenderer>::add(this);
}
void MeshRenderer::onDisable() {
    RenderRegistry<MeshRenderer>::remove(this);
}

const MaterialPtr& MeshRenderer::material() {
    if (!ownsMaterial_) {
        material_ =
            material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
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
}

} // namespace engine
