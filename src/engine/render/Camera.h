// Camera component: perspective (vertical field of view) or orthographic (half height),
// clear mode and colour, depth order, culling mask by layer bits, and a target (the screen
// or a render texture). Enabled cameras render every frame in depth order; render() draws
// once on demand, also when disabled. Screen points are pixels of the target, origin at the
// bottom left. The main camera is the enabled one whose object is tagged "MainCamera".
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Sky, SolidColor, Depth, Nothing };

class Camera : public Component {
    VQ_COMPONENT(Camera)
public:
    Camera() = default;
    Camera(const Camera& o) = default;
    ~Camera() override;

    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Bit n set: objects on layer n are drawn.
    int cullingMask = ~0;
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    RenderTexturePtr targetTexture;

    static Camera* main();
    /// Enabled cameras of the current runtime, in no particular order.
    static std::vector<Camera*> allCameras();

    /// Renders this camera now into its target (the screen's image or its render texture).
    void render();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    /// Projection x view.
    Matrix4 viewProjectionMatrix() const;

    /// From the near plane through the pixel (origin bottom left).
    Ray screenPointToRay(Vector2 pixels) const;
    Ray viewportPointToRay(Vector2 viewport) const;
    /// Pixel x, y (origin bottom left) and z = distance in front of the camera along its forward.
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    /// A pixel (x, y) at z units in front of the camera, in world space.
    Vector3 screenToWorldPoint(Vector3 screen) const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
