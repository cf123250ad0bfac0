// Mirror painting. The twin of a stamp lands where the touch ray, reflected across the car's
// long vertical centre plane, meets the body: the plane through the middle of the body mesh
// across its own x axis (z runs along the car, y up). Casting against the body instead of
// reflecting texture coordinates works for any texture layout: the two sides of a car need
// not be mirror images in its texture.
//
// The twin's rotation and mirroring come from the two triangles hit: the stamp's axes,
// carried from the canvas onto the body by the first triangle, are reflected across the
// plane and read back into the canvas through the second. Where the texture shows the other
// side the right way round the twin is the picture mirrored (a flip); where that side is
// itself laid out mirrored, the twin is the picture as it is.
#include "game/paint/TexturePainter.h"

#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Toggle.h"
#include "game/world/HumanController.h"

#include <array>
#include <cmath>
#include <optional>

namespace game {

using namespace engine;

namespace {

constexpr float kRayLength = 200.0f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / kRadToDeg;
/// A touch this close to the centre plane (world units) has its twin on itself: no twin.
constexpr float kOnThePlane = 1e-3f;

struct MirrorPlane {
    Vector3 point;
    Vector3 normal; // unit

    Vector3 reflectPoint(Vector3 p) const {
        return p - normal * (2 * Vector3::dot(p - point, normal));
    }
    Vector3 reflectDirection(Vector3 d) const { return d - normal * (2 * Vector3::dot(d, normal)); }
};

MirrorPlane planeOf(const SceneObject& body, const Mesh& mesh) {
    Vector3 min, max;
    mesh.bounds(min, max);
    const Transform& t = body.transform();
    return {t.transformPoint((min + max) * 0.5f), t.right().normalized()};
}

/// How a triangle of the body carries texture directions onto the world: a step (du, dv)
/// in the texture is the world step du * alongU + dv * alongV.
struct TexelFrame {
    Vector3 alongU, alongV;

    Vector3 toWorld(Vector2 d) const { return alongU * d.x + alongV * d.y; }
    /// The texture step whose world step is nearest to `w` (least squares in the triangle's
    /// plane); nullopt on a degenerate triangle.
    std::optional<Vector2> toTexture(Vector3 w) const {
        const float a = Vector3::dot(alongU, alongU), b = Vector3::dot(alongU, alongV),
                    c = Vector3::dot(alongV, alongV);
        const float det = a * c - b * b;
        if (std::fabs(det) < 1e-20f)
            return std::nullopt;
        const float ru = Vector3::dot(alongU, w), rv = Vector3::dot(alongV, w);
        return Vector2{(c * ru - b * rv) / det, (a * rv - b * ru) / det};
    }
};

std::optional<TexelFrame> frameOf(const RaycastHit& hit, const Transform& body) {
    const Mesh* mesh = hit.mesh.get();
    if (!mesh || hit.triangleIndex < 0)
        return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(hit.triangleIndex) * 3;
    if (first + 2 >= mesh->triangles.size())
        return std::nullopt;
    std::array<Vector3, 3> p;
    std::array<Vector2, 3> t;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh->triangles[first + k];
        if (v >= mesh->positions.size() || v >= mesh->uvs.size())
            return std::nullopt;
        p[k] = body.transformPoint(mesh->positions[v]);
        t[k] = mesh->uvs[v];
    }
    const Vector3 e1 = p[1] - p[0], e2 = p[2] - p[0];
    const Vector2 f1 = t[1] - t[0], f2 = t[2] - t[0];
    const float det = f1.x * f2.y - f2.x * f1.y;
    if (std::fabs(det) < 1e-12f)
        return std::nullopt;
    return TexelFrame{(e1 * f2.y - e2 * f1.y) * (1 / det), (e2 * f1.x - e1 * f2.x) * (1 / det)};
}

/// The twin's rotation in the canvas (degrees) and whether it is the picture mirrored, for a
/// stamp turned `rotationDeg` at the first hit.
struct TwinPose {
    float rotationDeg;
    bool flipped;
};

TwinPose twinPose(float rotationDeg, const RaycastHit& hit, const RaycastHit& twin,
                  const Transform& body, const MirrorPlane& plane) {
    // Without both frames: the usual layout, where the two sides mirror each other across u.
    TwinPose fallback{180 - rotationDeg, true};
    auto from = frameOf(hit, body);
    auto to = frameOf(twin, body);
    if (!from || !to)
        return fallback;
    const float r = rotationDeg * kDegToRad;
    const Vector2 x{std::cos(r), std::sin(r)}, y{-std::sin(r), std::cos(r)};
    auto tx = to->toTexture(plane.reflectDirection(from->toWorld(x)));
    auto ty = to->toTexture(plane.reflectDirection(from->toWorld(y)));
    if (!tx || !ty || tx->sqrMagnitude() < 1e-20f)
        return fallback;
    // The stamp's y axis lands on the twin's y axis (no flip) or against it (flipped).
    return {std::atan2(tx->y, tx->x) * kRadToDeg, tx->x * ty->y - tx->y * ty->x < 0};
}

} // namespace

void TexturePainter::SetMirror(Toggle& toggle) {
    mirrorPainting = toggle.isOn();
}

SceneObject* TexturePainter::previousStrokeStamp() const {
    for (std::size_t i = brushList.size() - 1; i-- > 0;) {
        SceneObject* s = brushList[i].get();
        if (!s || s->name() != kMirrorStampName)
            return s;
    }
    return nullptr;
}

void TexturePainter::placeMirrorStamp(SceneObject& stamp) {
    SceneObject* body = HumanController::carBody_Obj.get();
    SceneObject* container = brushContainer.get();
    const Mesh* mesh = touchHit_.mesh.get();
    if (!body || !container || !mesh)
        return;
    const MirrorPlane plane = planeOf(*body, *mesh);
    if (std::fabs(Vector3::dot(touchHit_.point - plane.point, plane.normal)) < kOnThePlane)
        return;
    const Ray mirrored{plane.reflectPoint(touchRay_.origin),
                       plane.reflectDirection(touchRay_.direction)};
    Runtime& rt = runtime();
    RaycastHit twinHit;
    if (!rt.service<PhysicsWorld>().raycast(mirrored, twinHit, kRayLength, kAllLayers, false))
        return;
    auto* collider = dynamic_cast<MeshCollider*>(twinHit.collider);
    if (!collider || !collider->sharedMesh || &collider->sceneObject() != body)
        return; // the mirror point is off the body (or hidden behind something): one stamp

    const TwinPose pose =
        twinPose(stamp.transform().eulerAngles().z, touchHit_, twinHit, body->transform(), plane);
    SceneObject& twin = stampPool_.take(rt, stamp, container->transform());
    twin.setName(kMirrorStampName);
    twin.setLayer(freshStampLayer);
    if (auto* sprite = twin.getComponent<SpriteRenderer>()) {
        sprite->sortingOrder = brushSayisi;
        if (pose.flipped)
            sprite->flipY = !sprite->flipY;
    }
    ++brushSayisi;
    brushList.emplace_back(twin);
    const float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    twin.transform().setLocalPosition(
        Vector3(twinHit.textureCoord.x - s, twinHit.textureCoord.y - s, 0));
    twin.transform().setLocalScale(stamp.transform().localScale());
    twin.transform().setRotation(Quaternion::euler(0, 0, pose.rotationDeg));
}

} // namespace game
