// SkidMarks: one shared trail mesh of quads laid by sliding wheels. The marks are see-through
// and lit like the road under them (the sun and its shadows fall on them), with soft edges
// from a small tread texture, so they darken the ground rather than cover it. Each mark keeps
// its full strength for fadeDelay seconds, then fades out over fadeTime; when every mark has
// gone the mesh is emptied. Old marks are overwritten once the ring of quads is full. Its
// object ("SkidMarks") carries a mesh renderer so the marks are drawn.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace engine {
class Runtime;
}

namespace vehicle {

class SkidMarks : public engine::Component {
    VQ_COMPONENT(SkidMarks)

    int maxMarks = 1000;
    /// The trail's mesh (shared with the renderer).
    engine::MeshPtr mesh;
    /// Seconds a mark stays at full strength, then seconds it takes to fade out.
    float fadeDelay = 6.0f;
    float fadeTime = 10.0f;

    SkidMarks() = default;
    SkidMarks(const SkidMarks&) = default;
    ~SkidMarks() override;

    /// The scene's skid marks, made on first use. Found in the runtime's list of enabled
    /// skid marks, not by walking the scene: every skidding wheel asks each frame.
    static SkidMarks& find(engine::Runtime& rt);
    /// A quad from `from` to `to` lying on the surface with `normal`; `intensity` 0..1
    /// sets its opacity.
    void addSegment(engine::Vector3 from, engine::Vector3 to, engine::Vector3 normal, float width,
                    float intensity);
    int markCount() const { return count_; }
    /// The mark's opacity now (its intensity times its fade), 0..1; `i` in 0..markCount().
    float markOpacity(int i) const;

    void describe(engine::FieldList& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void ensureMesh();
    float fadeAt(double age) const;
    void refade(double now);
    int next_ = 0;
    int count_ = 0;
    std::vector<double> born_;     // game time each quad was laid
    std::vector<float> intensity_; // each quad's opacity before fading
    double nextRefade_ = 0;
    bool fading_ = false;
};

} // namespace vehicle
