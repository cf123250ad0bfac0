// Camera maths without a GPU: screen points and rays agree, and the main camera is found by tag.
#include "engine/render/Camera.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Takes away the part of d that runs along the ray and measures what is left. The direction must
// have length 1. For an origin at zero, direction (0, 0, 1) and p = (3, 4, 10), the dot product is
// 10, (3, 4, 0) remains and the result is 5. A point behind the origin also counts as near, since
// the whole line is measured.
float distanceToRay(const Ray& r, Vector3 p) {
    const Vector3 d = p - r.origin;
    return (d - r.direction * Vector3::dot(d, r.direction)).magnitude();
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBackThroughARay) {
    Runtime rt;
    auto& obj = rt.createObject("Camera");
    obj.transform().setPosition(GetParam().position);
    obj.transform().setEulerAngles(GetParam().euler);
    // The 320 by 200 target fixes the screen size, which is where the centre (160, 100) below
    // comes from.
    auto target = std::make_shared<RenderTexture>(320, 200);
    Camera& cam = obj.addComponent<Camera>();
    cam.targetTexture = target;
    cam.orthographic = GetParam().orthographic;

    // A point straight ahead lands at the centre, its z being the distance in front.
    const Vector3 ahead = obj.transform().position() + obj.transform().forward() * 7;
    const Vector3 c = cam.worldToScreenPoint(ahead);
    EXPECT_NEAR(c.x, 160, 1e-3);
    EXPECT_NEAR(c.y, 100, 1e-3);
    EXPECT_NEAR(c.z, 7, 1e-3);

    // Right and up in the camera's view are +x and +y on the screen (origin bottom left).
    const Vector3 rightUp = ahead + obj.transform().right() * 0.5f + obj.transform().up() * 0.5f;
    const Vector3 s = cam.worldToScreenPoint(rightUp);
    EXPECT_GT(s.x, 160);
    EXPECT_GT(s.y, 100);

    // These points are in the camera's own space, so z is the depth in front of it whatever way it
    // is turned.
    for (Vector3 local : {Vector3{1, 2, 10}, Vector3{-3, -1, 4}, Vector3{0.2f, 0.1f, 50}}) {
        const Vector3 world = obj.transform().transformPoint(local);
        const Vector3 screen = cam.worldToScreenPoint(world);
        const Ray ray = cam.screenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-4);
        // The tolerance grows with depth: 0.004 at depth 4, 0.05 at depth 50.
        EXPECT_LT(distanceToRay(ray, world), 1e-3f * std::max(1.0f, local.z)) << toString(local);
        // Needed because distanceToRay would accept a point behind the camera.
        EXPECT_GT(Vector3::dot(world - ray.origin, ray.direction), 0);
        // Unlike the ray, this also uses screen.z, the depth that picks one point along it.
        const Vector3 back = cam.screenToWorldPoint(screen);
        EXPECT_LT(Vector3::distance(back, world), 2e-3f * std::max(1.0f, local.z))
            << toString(local);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(CameraCase{"Level", false, {0, 0, 0}, {0, 0, 0}},
                                           CameraCase{"Turned", false, {3, 2, -5}, {20, 135, 10}},
                                           CameraCase{"Ortho", true, {1, 5, 1}, {90, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMain, IsTheEnabledCameraTaggedMainCamera) {
    Runtime rt;
    auto& other = rt.createObject("Other");
    other.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    auto& mainObj = rt.createObject("Main");
    mainObj.setTag("MainCamera");
    Camera& main = mainObj.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);

    // Each condition is restored before the next one is broken, so every null result has a single
    // cause.
    mainObj.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    mainObj.setActive(true);
    main.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main.setEnabled(true);
    rt.destroy(mainObj);
    // The untagged camera on Other is still there and must not take the destroyed one's place.
    rt.step(1.0f / 60);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
