/*
 * Registers enabled cameras with their runtime and does the maths between world, viewport and
 * pixel space. Both matrices are worked out anew on each call from the transform, the lens fields
 * and the size of the target, so nothing here goes stale when one of them changes. Picking runs
 * pixel to viewport to a ray through the inverse of projection times view; projecting a point runs
 * the other way.
 */
#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

const char* clearName(CameraClearFlags f) {
    switch (f) {
    case CameraClearFlags::Sky:
        return "Sky";
    case CameraClearFlags::SolidColor:
        return "SolidColor";
    case CameraClearFlags::Depth:
        return "Depth";
    case CameraClearFlags::Nothing:
        return "Nothing";
    }
    // Reached for a value outside the enumerators, so a bad flag still yields a name that
    // describe() can read back.
    return "SolidColor";
}

} // namespace

Camera::~Camera() {
    runtime().leaveKind<Camera>(this);
}

void Camera::onEnable() {
    runtime().joinKind<Camera>(this);
}
void Camera::onDisable() {
    runtime().leaveKind<Camera>(this);
}

Camera* Camera::main() {
    if (!Runtime::hasCurrent())
        return nullptr;
    Runtime* rt = &Runtime::current();
    // The list is filtered by runtime here and in allCameras(), so a camera that belongs to
    // another runtime is not returned.
    for (Camera* c : rt->enabledOfKind<Camera>())
        if (&c->runtime() == rt && c->sceneObject().tag() == "MainCamera")
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!Runtime::hasCurrent())
        return out;
    Runtime* rt = &Runtime::current();
    for (Camera* c : rt->enabledOfKind<Camera>())
        if (&c->runtime() == rt)
            out.push_back(c);
    return out;
}

void Camera::render() {
    runtime().service<Renderer>().renderCamera(*this);
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}
float Camera::aspect() const {
    const int h = pixelHeight();
    // A target of zero height gives a square aspect instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Position and rotation only: a scaled parent must not stretch the view.
    const Transform& t = transform();
    return Matrix4::trs(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4 Camera::projectionMatrix() const {
    // Left-handed view space (z forward) into GL clip space; near maps to -1, far to +1.
    const float n = nearClipPlane, f = farClipPlane, a = aspect();
    if (orthographic) {
        // orthographicSize is half the height: size 5 at an aspect of 1.6 shows 16 by 10 units.
        const float h = orthographicSize, w = h * a;
        return {glm::orthoLH_NO(-w, w, -h, h, n, f)};
    }
    return {glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, a, n, f)};
}

Matrix4 Camera::viewProjectionMatrix() const {
    return projectionMatrix() * worldToCameraMatrix();
}

Ray Camera::viewportPointToRay(Vector2 vp) const {
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix().m);
    // Viewport 0..1 becomes clip -1..1, so the centre (0.5, 0.5) maps to (0, 0). The same x and y
    // are then unprojected at the near and far ends; dividing by w turns each result back into a
    // world point.
    const float x = vp.x * 2 - 1, y = vp.y * 2 - 1;
    glm::vec4 a = inv * glm::vec4(x, y, -1, 1), b = inv * glm::vec4(x, y, 1, 1);
    const Vector3 nearP(glm::vec3(a) / a.w), farP(glm::vec3(b) / b.w);
    return {nearP, (farP - nearP).normalized()};
}

Ray Camera::screenPointToRay(Vector2 px) const {
    return viewportPointToRay(
        {px.x / static_cast<float>(pixelWidth()), px.y / static_cast<float>(pixelHeight())});
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    const glm::vec4 clip = viewProjectionMatrix().m * glm::vec4(world.glm(), 1);
    const float viewZ = worldToCameraMatrix().multiplyPoint(world).z;
    // In perspective w is the depth in view space, so a point level with the camera has no
    // projection; it is reported at the centre, with its true z.
    if (clip.w == 0)
        return {0.5f, 0.5f, viewZ};
    // Behind a perspective camera w is negative and x and y come out mirrored, so callers must
    // check that z is positive before using them.
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, viewZ};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    const Vector3 vp = worldToViewportPoint(world);
    return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()),
            vp.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    const Ray ray = screenPointToRay({screen.x, screen.y});
    // The ray starts on the near plane; walk along it until z units in front of the camera.
    const Vector3 fwd = transform().forward();
    const float along = Vector3::dot(ray.direction, fwd);
    const float startZ = Vector3::dot(ray.origin - transform().position(), fwd);
    // A ray that does not advance along the forward axis never reaches the depth asked for.
    if (along <= 1e-6f)
        return ray.origin;
    // z is measured along forward, not along the ray. With the ray starting at depth 0.3 and along
    // = 0.5, reaching z = 10 takes (10 - 0.3) / 0.5 = 19.4 units.
    return ray.getPoint((screen.z - startZ) / along);
}

void Camera::describe(FieldList& f) {
    f.addComputed(
        "clearFlags", FieldKind::String, [this] { return json::quote(clearName(clearFlags)); },
        [this](std::string_view s) {
            // Reading goes through clearName() as well, so both directions share one table; an
            // unknown name returns false and leaves the flag as it was.
            for (auto flag : {CameraClearFlags::Sky, CameraClearFlags::SolidColor,
                              CameraClearFlags::Depth, CameraClearFlags::Nothing})
                if (s == clearName(flag)) {
                    clearFlags = flag;
                    return true;
                }
            return false;
        });
    f.add("backgroundColor", backgroundColor);
    f.add("cullingMask", cullingMask);
    f.add("orthographic", orthographic);
    f.add("orthographicSize", orthographicSize);
    f.add("fieldOfView", fieldOfView);
    f.add("nearClipPlane", nearClipPlane);
    f.add("farClipPlane", farClipPlane);
    f.add("depth", depth);
    f.add("targetTexture", targetTexture);
}

} // namespace engine
