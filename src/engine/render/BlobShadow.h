// Blob shadow component: a soft dark patch on the ground under a car or a character, drawn
// at the quality level that has no shadow map, so what stands on the ground still looks
// grounded. It lies in the object's own horizontal plane `height` below its origin, so it
// tilts with a car on a slope.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class BlobShadow : public Component {
    VQ_COMPONENT(BlobShadow)
public:
    BlobShadow() = default;
    BlobShadow(const BlobShadow&) = default;
    ~BlobShadow() override;

    /// Width (x) and length (z) of the patch in metres, in the object's frame.
    Vector2 size{1, 1};
    /// Centre of the patch in the object's frame (the ground under it, just above).
    Vector3 center{0, 0.03f, 0};
    /// How dark the middle of the patch is.
    float opacity = 0.55f;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
