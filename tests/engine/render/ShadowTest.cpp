// The sun's shadows: a box held over the ground darkens the ground on the far side of it from
// the sun, and nothing else; a renderer that casts none leaves the ground as it was. At each
// quality level: the shadow map at High and Medium, a blob under what carries one at Low.
#include "RenderTestScene.h"

#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"

namespace render_test {
namespace {

struct BoxOverGround {
    Camera* camera = nullptr;
    Light* sun = nullptr;
};

/// A screen camera looking down at a grey ground with a unit box 1 m above it and the sun
/// shining steeply down towards the camera, so the box's shadow falls in view before it.
BoxOverGround buildBoxOverGround(Runtime& rt) {
    BoxOverGround s;
    auto& camObj = rt.createObject("Camera");
    camObj.transform().setPosition({0, 8, -8});
    camObj.transform().setRotation(Quaternion::euler(45, 0, 0));
    s.camera = &camObj.addComponent<Camera>();
    s.camera->backgroundColor = Color::black();
    camObj.setTag("MainCamera");

    auto& sunObj = rt.createObject("Sun");
    sunObj.transform().setRotation(Quaternion::euler(60, 180, 0));
    s.sun = &sunObj.addComponent<Light>();
    s.sun->shadows = true;

    rt.createObject("Ground").addComponent<MeshRenderer>(
        primitives::plane({20, 20}, 4), std::make_shared<Material>("Standard", Color::gray()));
    auto& box = rt.createObject("Box");
    box.transform().setPosition({0, 1.5f, 0});
    box.addComponent<MeshRenderer>(primitives::box(),
                                   std::make_shared<Material>("Standard", Color::red()));
    return s;
}

Color groundAt(Renderer& renderer, const Camera& camera, Vector3 world) {
    const Vector3 p = camera.worldToScreenPoint(world);
    return renderer.readScreen()->getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

using Shadows = GpuTest;

TEST_F(Shadows, ABoxDarkensTheGroundBehindItFromTheSunAndNothingElse) {
    BoxOverGround s = buildBoxOverGround(rt);
    const Vector3 shaded{0, 0, -1.0f}, open{3, 0, -1.0f};
    rt.step(1.0f / 60);

    renderer->renderFrame();
    const Color inShadow = groundAt(*renderer, *s.camera, shaded);
    const Color inSun = groundAt(*renderer, *s.camera, open);
    EXPECT_LT(inShadow.r, inSun.r * 0.8f) << "the box's shadow lies on the ground";
    EXPECT_TRUE(isGrey(inShadow)) << toString(inShadow);

    s.sun->shadows = false;
    renderer->renderFrame();
    EXPECT_NEAR(groundAt(*renderer, *s.camera, shaded).r, inSun.r, 0.02f)
        << "without shadows the same ground is lit like the rest";
    EXPECT_NEAR(groundAt(*renderer, *s.camera, open).r, inSun.r, 0.02f);
}

TEST_F(Shadows, KeptDepthsOfStillCastersAreDrawnOnceAndFollowAMove) {
    // Casters that stand still are drawn into kept depths once, not every frame; one that
    // then moves takes its shadow along at once, and nothing is left where it stood.
    BoxOverGround s = buildBoxOverGround(rt);
    rt.step(1.0f / 60);
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        renderer->renderFrame();
        drawn += renderer->stats().stillShadowDraws;
    }
    EXPECT_LE(drawn, 2) << "the still ground and box are drawn into the kept depths once";
    const Vector3 before{0, 0, -1.0f}, after{3, 0, -1.0f};
    EXPECT_LT(groundAt(*renderer, *s.camera, before).r,
              groundAt(*renderer, *s.camera, after).r * 0.8f);

    rt.activeScene().root("Box")->transform().setPosition({3, 1.5f, 0});
    renderer->renderFrame();
    const float lit = groundAt(*renderer, *s.camera, before).r;
    EXPECT_LT(groundAt(*renderer, *s.camera, after).r, lit * 0.8f) << "the shadow moved along";
    for (int i = 0; i < 40; ++i) // the box stands still again and joins the kept depths
        renderer->renderFrame();
    EXPECT_NEAR(groundAt(*renderer, *s.camera, before).r, lit, 0.02f) << "nothing left behind";
    EXPECT_LT(groundAt(*renderer, *s.camera, after).r, lit * 0.8f);
}

TEST_F(Shadows, AMeshThatCastsNoShadowLeavesTheGroundLit) {
    BoxOverGround s = buildBoxOverGround(rt);
    rt.step(1.0f / 60);
    rt.activeScene().root("Box")->getComponent<MeshRenderer>()->castShadows = false;
    renderer->renderFrame();
    const Color under = groundAt(*renderer, *s.camera, {0, 0, -1.0f});
    const Color open = groundAt(*renderer, *s.camera, {3, 0, -1.0f});
    EXPECT_NEAR(under.r, open.r, 0.02f);
}

TEST_F(Shadows, EachQualityGroundsTheBoxItsOwnWay) {
    // High and Medium draw the box's shadow from the map (Medium at half its resolution);
    // Low draws no map, only the blob under the box, and the ground there is lit as at the
    // others apart from it. The blob shows at Low only.
    BoxOverGround s = buildBoxOverGround(rt);
    auto& blob = rt.activeScene().root("Box")->addComponent<BlobShadow>();
    blob.center = {2, -1.47f, 2}; // on the ground beside the box, on the sun's side
    blob.size = {2, 2};
    blob.opacity = 0.9f;
    const Vector3 shaded{0, 0, -1.0f}, underBox{2, 0, 2}, open{3, 0, -1.0f};
    rt.step(1.0f / 60);
    const struct {
        RenderQuality quality;
        bool sunShadow;
    } cases[] = {
        {RenderQuality::High, true}, {RenderQuality::Medium, true}, {RenderQuality::Low, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quality));
        renderer->options().quality = c.quality;
        renderer->renderFrame();
        const float sun = groundAt(*renderer, *s.camera, open).r;
        const float behind = groundAt(*renderer, *s.camera, shaded).r;
        const float under = groundAt(*renderer, *s.camera, underBox).r;
        if (c.sunShadow) {
            EXPECT_LT(behind, sun * 0.8f);
        } else {
            EXPECT_NEAR(behind, sun, 0.03f) << "no shadow map at Low";
            EXPECT_LT(under, sun * 0.6f) << "the blob darkens the ground";
        }
    }
}

TEST_F(Shadows, TheMapHoldsTheCastersWhoseShadowsCanFallInViewAndNoOthers) {
    // High over the far ground, out of sight, the box still throws its shadow into view; under
    // the camera it throws it where nothing is seen, and costs no draw in the map.
    BoxOverGround s = buildBoxOverGround(rt);
    SceneObject& box = *rt.activeScene().root("Box");
    MeshRenderer& caster = *box.getComponent<MeshRenderer>();
    rt.step(1.0f / 60);
    caster.setEnabled(false);
    renderer->renderFrame();
    const int drawsWithout = renderer->stats().drawCalls;
    const Vector3 shade{0, 0, 1.07f}, open{3, 0, 1.07f}; // under the sun's ray through (0, 12, 8)
    caster.setEnabled(true);
    const struct {
        Vector3 at;
        bool shadesTheView;
    } cases[] = {{{0, 12, 8}, true}, {{0, 1, -8.5f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shadesTheView);
        box.transform().setPosition(c.at);
        const Vector3 v = s.camera->worldToViewportPoint(c.at);
        ASSERT_TRUE(v.z < 0 || v.y < -0.2f || v.y > 1.2f) << "the box is out of sight";
        renderer->renderFrame();
        EXPECT_EQ(renderer->stats().drawCalls, drawsWithout + (c.shadesTheView ? 1 : 0))
            << "drawn into the map only, being out of sight";
        const float lit = groundAt(*renderer, *s.camera, open).r;
        if (c.shadesTheView) {
            EXPECT_LT(groundAt(*renderer, *s.camera, shade).r, lit * 0.8f);
        }
    }
}

TEST_F(Shadows, ACameraDrawnOnDemandSeesShadowsTheFramesCamerasCouldNot) {
    // The box under the main camera, below its view, is left out of the frame's map; a camera
    // looking at the ground it shades, drawn on demand, still finds its shadow there.
    buildBoxOverGround(rt);
    rt.activeScene().root("Box")->transform().setPosition({0, 1, -8.5f});
    auto image = std::make_shared<RenderTexture>(64, 64, "Rear");
    auto& rearObj = rt.createObject("Rear Camera");
    rearObj.transform().setPosition({0, 6, -15});
    rearObj.transform().setRotation(Quaternion::euler(45, 0, 0));
    auto& rear = rearObj.addComponent<Camera>();
    rear.targetTexture = image;
    rear.setEnabled(false);
    rt.step(1.0f / 60);
    renderer->renderFrame();
    rear.render();

    Texture pixels(1, 1);
    image->readPixels(pixels);
    auto at = [&](Vector3 world) {
        const Vector3 p = rear.worldToScreenPoint(world);
        return pixels.getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Vector3 shade{0, 0, -9.1f}, open{3, 0, -9.1f};
    EXPECT_LT(at(shade).r, at(open).r * 0.8f) << toString(at(shade)) << " " << toString(at(open));
}

} // namespace
} // namespace render_test
