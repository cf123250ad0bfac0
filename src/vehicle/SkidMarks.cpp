#include "vehicle/SkidMarks.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace vehicle {

using namespace engine;

SkidMarks& SkidMarks::find(Runtime& rt) {
    if (SkidMarks* s = rt.findObjectOfType<SkidMarks>())
        return *s;
    SceneObject& o = rt.createObject("SkidMarks");
    return o.addComponent<SkidMarks>();
}

void SkidMarks::onCreate() {
    ensureMesh();
    if (!sceneObject().getComponent<MeshRenderer>()) {
        auto material = std::make_shared<Material>("Unlit/Color", Color(0.08f, 0.08f, 0.08f, 0.8f),
                                                   "SkidMarks");
        sceneObject().addComponent<MeshRenderer>(mesh, material);
    }
}

void SkidMarks::ensureMesh() {
    if (mesh)
        return;
    mesh = std::make_shared<Mesh>("SkidMarks");
    maxMarks = std::max(1, maxMarks);
    mesh->positions.reserve(static_cast<std::size_t>(maxMarks) * 4);
}

void SkidMarks::addSegment(Vector3 from, Vector3 to, Vector3 normal, float width, float intensity) {
    ensureMesh();
    Vector3 along = to - from;
    Vector3 side = Vector3::cross(normal, along);
    if (side.sqrMagnitude() < 1e-10f)
        return;
    side = side.normalized() * (width * 0.5f);
    Color c(1, 1, 1, math::clamp01(intensity));
    Mesh& m = *mesh;
    std::size_t base;
    if (count_ < maxMarks) {
        base = m.positions.size();
        m.positions.resize(base + 4);
        m.normals.resize(base + 4);
        m.uvs.resize(base + 4);
        m.colors.resize(base + 4);
        auto b = static_cast<std::uint32_t>(base);
        m.triangles.insert(m.triangles.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        ++count_;
    } else {
        base = static_cast<std::size_t>(next_) * 4; // the ring is full: reuse the oldest quad
    }
    next_ = (next_ + 1) % maxMarks;
    const Vector3 corners[4] = {from - side, from + side, to + side, to - side};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions[base + i] = corners[i];
        m.normals[base + i] = normal;
        m.uvs[base + i] = uv[i];
        m.colors[base + i] = c;
    }
    m.apply();
}

void SkidMarks::describe(FieldList& f) {
    f.add("maxMarks", maxMarks);
    f.addComputed("markCount", FieldKind::Int, [this] { return std::to_string(count_); });
}

} // namespace vehicle
