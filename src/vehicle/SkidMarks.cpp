/*
 * Draws tyre marks as a single mesh used as a ring of quads. addSegment appends quads until
 * maxMarks is reached and then overwrites the oldest, while onUpdate periodically lowers their
 * alpha by age and empties the mesh when none is visible. The arrays run in parallel: mark q owns
 * entry q of born_ and intensity_ and vertices 4q to 4q+3. Code that adds or removes marks must
 * keep all of them in step.
 */
#include "vehicle/SkidMarks.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

using namespace engine;

namespace {

// The marks' colour: a dark, slightly warm rubber grey; its alpha is the strongest a fresh
// mark ever gets, so the road always shows through.
const Color kRubber(0.13f, 0.12f, 0.11f, 0.55f);
// Fading opacity is rewritten this often (not every frame: the mesh is uploaded again).
constexpr double kRefadePeriod = 0.25;

// Across the tyre's width the mark is strongest in the middle and soft at both edges; along
// it, faint tread bands.
TexturePtr treadTexture() {
    constexpr int w = 16, h = 8;
    auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGBA32, "SkidMarks/Tread");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float across = std::fabs((x + 0.5f) / w * 2 - 1); // 0 middle .. 1 edge
            // Full strength up to 0.55 of the half width, then a ramp that the smoothstep below
            // rounds off. The outermost column has across 0.9375, so edge is about 0.14 and its
            // alpha about 0.05.
            float edge = math::clamp01((1 - across) / 0.45f);
            float band = (y % 4 < 2) ? 1.0f : 0.8f;
            tex->setPixel(x, y, Color(1, 1, 1, edge * edge * (3 - 2 * edge) * band));
        }
    tex->apply();
    return tex;
}

} // namespace

SkidMarks::~SkidMarks() {
    // The runtime's list holds a plain pointer to this object, so it must also be taken off when
    // destruction comes without onDisable.
    runtime().leaveKind<SkidMarks>(this);
}
void SkidMarks::onEnable() {
    runtime().joinKind<SkidMarks>(this);
}
void SkidMarks::onDisable() {
    runtime().leaveKind<SkidMarks>(this);
}

SkidMarks& SkidMarks::find(Runtime& rt) {
    // Only an active instance of this same runtime is reused; otherwise a new object is created,
    // so the caller gets one either way.
    for (SkidMarks* s : rt.enabledOfKind<SkidMarks>())
        if (&s->runtime() == &rt && s->isActiveAndEnabled())
            return *s;
    SceneObject& o = rt.createObject("SkidMarks");
    return o.addComponent<SkidMarks>();
}

void SkidMarks::onCreate() {
    // Must come first, because the renderer below is given this mesh.
    ensureMesh();
    if (!sceneObject().getComponent<MeshRenderer>()) {
        auto material = std::make_shared<Material>("Standard", kRubber, "SkidMarks");
        material->setMainTexture(treadTexture());
        auto& renderer = sceneObject().addComponent<MeshRenderer>(mesh, material);
        renderer.castShadows = false;
    }
}

void SkidMarks::ensureMesh() {
    if (mesh)
        return;
    mesh = std::make_shared<Mesh>("SkidMarks");
    // At least one mark is needed, since the ring index is taken modulo maxMarks and zero would
    // divide by zero.
    maxMarks = std::max(1, maxMarks);
    const auto quads = static_cast<std::size_t>(maxMarks);
    mesh->positions.reserve(quads * 4);
    mesh->normals.reserve(quads * 4);
    mesh->uvs.reserve(quads * 4);
    mesh->colors.reserve(quads * 4);
    mesh->triangles.reserve(quads * 6);
    born_.reserve(quads);
    intensity_.reserve(quads);
}

void SkidMarks::addSegment(Vector3 from, Vector3 to, Vector3 normal, float width, float intensity) {
    ensureMesh();
    Vector3 along = to - from;
    Vector3 side = Vector3::cross(normal, along);
    // The cross product vanishes when the segment has no length or runs along the normal. There is
    // then no sideways direction to give the mark its width, so it is dropped.
    if (side.sqrMagnitude() < 1e-10f)
        return;
    side = side.normalized() * (width * 0.5f);
    const float strength = math::clamp01(intensity);
    const double now = runtime().time().time();
    Mesh& m = *mesh;
    std::size_t base;
    const auto quad = static_cast<std::size_t>(next_);
    // While the ring is filling, next_ equals count_, so the appended quad is also slot next_.
    // With maxMarks 3 the fourth mark finds next_ back at 0, which is the oldest.
    if (count_ < maxMarks) {
        base = m.positions.size();
        m.positions.resize(base + 4);
        m.normals.resize(base + 4);
        m.uvs.resize(base + 4);
        m.colors.resize(base + 4);
        auto b = static_cast<std::uint32_t>(base);
        // Corners run from-left, from-right, to-right, to-left in the order set below. This index
        // order makes both triangles face along the normal. A reused quad keeps its indices, so
        // only new quads add any.
        m.triangles.insert(m.triangles.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        born_.push_back(now);
        intensity_.push_back(strength);
        ++count_;
    } else {
        base = quad * 4; // the ring is full: reuse the oldest quad
        born_[quad] = now;
        intensity_[quad] = strength;
    }
    next_ = (next_ + 1) % maxMarks;
    const Vector3 corners[4] = {from - side, from + side, to + side, to - side};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions[base + i] = corners[i];
        m.normals[base + i] = normal;
        m.uvs[base + i] = uv[i];
        m.colors[base + i] = Color(1, 1, 1, strength);
    }
    m.apply();
    // The timer starts only when idle. Restarting it for each segment would hold back the fading
    // of old marks for as long as new ones are being laid.
    if (!fading_) {
        fading_ = true;
        nextRefade_ = now + kRefadePeriod;
    }
}

// Gives 1 until fadeDelay, then falls in a straight line to 0 over fadeTime. With a delay of 10
// and a time of 5, age 12 gives 1 - 2/5 = 0.6 and age 15 gives 0.
float SkidMarks::fadeAt(double age) const {
    if (age <= fadeDelay)
        return 1;
    // Without a fade time a mark vanishes right after the delay, which also avoids the division by
    // zero below.
    if (fadeTime <= 0)
        return 0;
    return math::clamp01(1.0f - static_cast<float>(age - fadeDelay) / fadeTime);
}

// The index is a slot in the ring, not an order of age. The result is exact for the current time,
// whereas the mesh may lag behind it by up to one refade period.
float SkidMarks::markOpacity(int i) const {
    if (i < 0 || i >= count_)
        return 0;
    const auto q = static_cast<std::size_t>(i);
    return intensity_[q] * fadeAt(runtime().time().time() - born_[q]);
}

void SkidMarks::refade(double now) {
    Mesh& m = *mesh;
    bool anyLeft = false;
    bool changed = false;
    for (std::size_t q = 0; q < static_cast<std::size_t>(count_); ++q) {
        float a = intensity_[q] * fadeAt(now - born_[q]);
        anyLeft = anyLeft || a > 0;
        // Alphas are compared before writing, so a pass in which all marks are still within their
        // delay causes no upload.
        for (std::size_t v = q * 4; v < q * 4 + 4; ++v)
            if (m.colors[v].a != a) {
                m.colors[v].a = a;
                changed = true;
            }
    }
    // Everything is reset together, because addSegment takes the vertex base from the array size
    // and the slot from next_, and the two must agree again from zero.
    if (!anyLeft) { // every mark has gone: draw nothing
        m.positions.clear();
        m.normals.clear();
        m.uvs.clear();
        m.colors.clear();
        m.triangles.clear();
        born_.clear();
        intensity_.clear();
        count_ = 0;
        next_ = 0;
        fading_ = false;
        changed = true;
    }
    if (changed)
        m.apply();
}

void SkidMarks::onUpdate() {
    if (!fading_ || !mesh)
        return;
    const double now = runtime().time().time();
    if (now < nextRefade_)
        return;
    // Counted from now and not from the missed time, so a long frame leads to one refade instead
    // of a burst of them.
    nextRefade_ = now + kRefadePeriod;
    refade(now);
}

void SkidMarks::describe(FieldList& f) {
    f.add("maxMarks", maxMarks);
    f.add("fadeDelay", fadeDelay);
    f.add("fadeTime", fadeTime);
    f.addComputed("markCount", FieldKind::Int, [this] { return std::to_string(count_); });
}

} // namespace vehicle
