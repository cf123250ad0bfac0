// Mesh renderer component: draws a mesh with a material, on its object's layer. Renderers
// share a material until one asks for material(): that gives the renderer its own copy
// (made on the first request), so a change shows on this renderer only.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>

namespace engine {

class MeshRenderer : public Component {
    VQ_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : mesh(std::move(mesh)), material_(std::move(material)) {}
    /// A clone shares the material it had; its own copy comes on its own first request.
    MeshRenderer(const MeshRenderer& o)
        : Component(o), mesh(o.mesh), queue(o.queue), castShadows(o.castShadows),
          material_(o.material_) {}
    ~MeshRenderer() override;

    MeshPtr mesh;
    /// Draw order set by content: lower queues draw first. Opaque meshes of one queue draw
    /// front to back, see-through ones back to front. A ground that everything stands on
    /// draws last (queue 1), so the pixels roads and buildings cover are never shaded.
    int queue = 0;
    /// Whether the mesh darkens the sun behind it (a garage's roof must not shade its floor).
    bool castShadows = true;

    const MaterialPtr& sharedMaterial() const { return material_; }
    void setSharedMaterial(MaterialPtr m) {
        material_ = std::move(m);
        ownsMaterial_ = false;
    }
    /// The renderer's own material: a copy of the shared one, made on the first call.
    const MaterialPtr& material();
    /// Setting it makes it this renderer's own.
    void setMaterial(MaterialPtr m) {
        material_ = std::move(m);
        ownsMaterial_ = true;
    }
    bool hasOwnMaterial() const { return ownsMaterial_; }
    int layer() const;

    // Owned by the renderer: where the mesh stood (and which data it had) the last frame it
    // was drawn, and the frame it last moved, so meshes on the move are drawn apart from the
    // batches of those that stand still and kept out of the sun's kept depths (ShadowPass.cpp).
    // A clone starts afresh.
    Matrix4 drawnModel;
    std::uint64_t drawnVersion = 0, drawnFrame = 0, movedFrame = 0;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    MaterialPtr material_;
    bool ownsMaterial_ = false;
};

} // namespace engine
