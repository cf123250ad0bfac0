// The screen look: the 3D picture graded after the cameras while the overlays keep their own
// colours, and a render texture graded in place (how a photo gets its look).
#include "RenderTestScene.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenDraw.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

const Color kClear(0.8f, 0.4f, 0.2f, 1);

ScreenLook swapRedAndBlue() {
    ScreenLook l;
    l.mix = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    return l;
}

/// A small green square in the bottom left corner, over the 3D picture.
struct GreenCorner : OverlayDrawer {
    void drawOverlay(ScreenDraw& draw) override {
        ScreenQuad q;
        q.rect = {0, 0, 10, 10};
        q.color = Color::green();
        draw.drawQuad(q);
    }
};

void expectNear(Color seen, Color want, const char* what) {
    EXPECT_NEAR(seen.r, want.r, 2.5f / 255) << what;
    EXPECT_NEAR(seen.g, want.g, 2.5f / 255) << what;
    EXPECT_NEAR(seen.b, want.b, 2.5f / 255) << what;
}

class ScreenLookTest : public GpuTest {};

TEST_F(ScreenLookTest, TheLookGradesThePictureButNotTheOverlaysAndGoesWhenCleared) {
    Camera& cam = rt.createObject("Camera").addComponent<Camera>();
    cam.backgroundColor = kClear;
    GreenCorner corner;
    renderer->addOverlay(corner);

    renderer->setScreenLook(swapRedAndBlue());
    renderer->renderFrame();
    TexturePtr shot = renderer->readScreen();
    expectNear(shot->getPixel(80, 60), Color(0.2f, 0.4f, 0.8f, 1), "graded");
    expectNear(shot->getPixel(5, 5), Color::green(), "the overlay as drawn");

    renderer->setScreenLook(std::nullopt);
    renderer->renderFrame();
    shot = renderer->readScreen();
    expectNear(shot->getPixel(80, 60), kClear, "no look");
    renderer->removeOverlay(corner);
}

TEST_F(ScreenLookTest, ARenderTextureIsGradedInPlace) {
    struct Case {
        const char* what;
        ScreenLook look;
        Color centre, corner;
    };
    ScreenLook lifted;
    lifted.mix = {0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f};
    lifted.lift = {0.1f, 0.1f, 0.1f};
    ScreenLook redEverywhere; // rows are the outputs: red into red and green, none into blue
    redEverywhere.mix = {1, 0, 0, 1, 0, 0, 0, 0, 0};
    ScreenLook vignette;
    vignette.vignette = 0.5f; // 1 would take the corners to black
    const Case cases[] = {
        {"channels mixed", swapRedAndBlue(), Color(0.2f, 0.4f, 0.8f, 1),
         Color(0.2f, 0.4f, 0.8f, 1)},
        {"red into green", redEverywhere, Color(0.8f, 0.8f, 0, 1), Color(0.8f, 0.8f, 0, 1)},
        {"scaled and lifted", lifted, Color(0.5f, 0.3f, 0.2f, 1), Color(0.5f, 0.3f, 0.2f, 1)},
        // The corners are half as bright; the centre keeps its colour.
        {"vignette", vignette, kClear, Color(0.4f, 0.2f, 0.1f, 1)},
    };
    auto target = std::make_shared<RenderTexture>(64, 48, "Shot");
    Camera& cam = rt.createObject("Camera").addComponent<Camera>();
    cam.backgroundColor = kClear;
    cam.targetTexture = target;
    cam.setEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->renderCamera(cam);
        renderer->applyLook(*target, c.look);
        Texture out(1, 1, TextureFormat::RGB24);
        target->readPixels(out);
        expectNear(out.getPixel(32, 24), c.centre, "centre");
        // The outermost pixel's centre is half a pixel in from the corner.
        Color corner = out.getPixel(0, 0);
        EXPECT_NEAR(corner.r, c.corner.r, 0.03f);
        EXPECT_NEAR(corner.b, c.corner.b, 0.03f);
    }
}

} // namespace
