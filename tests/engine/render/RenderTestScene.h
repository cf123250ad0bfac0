// Shared set-up of the render tests: a headless renderer (tests skip when the machine gives
// no EGL context) and a small lit scene: a red box in front of a grey backdrop.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace render_test {

using namespace engine;

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = &Renderer::create(rt, {RenderMode::Headless, 160, 120});
        if (!renderer->hasGpu())
            GTEST_SKIP() << "no headless GL ES 3.0 context (EGL) on this machine";
    }

    Runtime rt;
    Renderer* renderer = nullptr;
};

struct LitScene {
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    MeshRenderer* backdrop = nullptr;
    RenderTexturePtr target;
};

/// Camera at the origin looking +z at a unit red box 3 units away, a grey 20x20 backdrop
/// facing it at z = 6, and a light shining from behind the camera.
inline LitScene buildLitScene(Runtime& rt, int width = 128, int height = 96) {
    LitScene s;
    s.target = std::make_shared<RenderTexture>(width, height, "Target");
    auto& camObj = rt.createObject("Camera");
    s.camera = &camObj.addComponent<Camera>();
    s.camera->backgroundColor = Color::blue();
    s.camera->targetTexture = s.target;

    auto& lightObj = rt.createObject("Sun");
    lightObj.transform().setRotation(
        Quaternion::lookRotation(Vector3{0.3f, -0.4f, 1}.normalized()));
    lightObj.addComponent<Light>().intensity = 1.0f;

    auto& boxObj = rt.createObject("Box");
    boxObj.transform().setPosition({0, 0, 3});
    boxObj.transform().setRotation(Quaternion::euler(0, 30, 0));
    s.box = &boxObj.addComponent<MeshRenderer>(
        primitives::box(), std::make_shared<Material>("Standard", Color::red(), "Red"));

    auto& backObj = rt.createObject("Backdrop");
    backObj.transform().setPosition({0, 0, 6});
    backObj.transform().setRotation(
        Quaternion::euler(-90, 0, 0)); // the plane's up turned to face -z
    s.backdrop = &backObj.addComponent<MeshRenderer>(
        primitives::plane({20, 20}, 4),
        std::make_shared<Material>("Standard", Color::gray(), "Grey"));
    return s;
}

inline bool isRed(Color c) {
    return c.r > 0.4f && c.g < 0.1f && c.b < 0.1f;
}
inline bool isGrey(Color c) {
    return c.r > 0.15f && std::abs(c.r - c.g) < 0.03f && std::abs(c.g - c.b) < 0.03f;
}

} // namespace render_test
