// SkidMarks: one shared trail mesh of dark quads laid by sliding wheels. Old marks are
// overwritten once the ring of quads is full. Its object ("SkidMarks") carries a mesh
// renderer so the marks are drawn.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {
class Runtime;
}

namespace vehicle {

class SkidMarks : public engine::Component {
    VQ_COMPONENT(SkidMarks)

    int maxMarks = 1000;
    /// The trail's mesh (shared with the renderer).
    engine::MeshPtr mesh;

    /// The scene's skid marks, made on first use.
    static SkidMarks& find(engine::Runtime& rt);
    /// A quad from `from` to `to` lying on the surface with `normal`; `intensity` 0..1
    /// sets its opacity.
    void addSegment(engine::Vector3 from, engine::Vector3 to, engine::Vector3 normal, float width,
                    float intensity);
    int markCount() const { return count_; }

    void describe(engine::FieldList& f) override;
    void onCreate() override;

private:
    void ensureMesh();
    int next_ = 0;
    int count_ = 0;
};

} // namespace vehicle
