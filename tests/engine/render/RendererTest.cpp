// The renderer as the game uses it: scenes drawn by cameras into render textures and onto
// the screen, read back as real pixels.
#include "RenderTestScene.h"

#include "engine/core/Log.h"
#include "engine/io/Png.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePng.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdlib>

namespace render_test {
namespace {

using GpuRender = GpuTest;

TEST_F(GpuRender, LitBoxIsRedAtTheCentreAndTheBackdropGreyAtTheEdges) {
    LitScene s = buildLitScene(rt);
    renderer->renderFrame();
    Texture image(1, 1);
    s.target->readPixels(image);
    ASSERT_EQ(image.width(), 128);
    ASSERT_EQ(image.height(), 96);
    if (const char* dump = std::getenv("VELQOR_RENDER_DUMP"))
        saveTexturePng(image, dump);

    const Color centre = image.getPixel(64, 48);
    EXPECT_TRUE(isRed(centre)) << toString(centre);
    for (auto [x, y] : {std::pair{2, 2}, {125, 2}, {2, 93}, {125, 93}})
        EXPECT_TRUE(isGrey(image.getPixel(x, y)))
            << x << "," << y << " " << toString(image.getPixel(x, y));

    // Lit from the upper left and behind: the two visible faces of the turned box differ in
    // brightness, and both are brighter than ambient alone.
    const float ambientOnly = renderer->settings().ambientLight.r;
    const float left = image.getPixel(56, 48).r, right = image.getPixel(72, 48).r;
    EXPECT_GT(std::max(left, right), ambientOnly + 0.2f);
    EXPECT_GT(std::abs(left - right), 0.05f);
}

TEST_F(GpuRender, ImageSurvivesPngEncodeAndDecode) {
    LitScene s = buildLitScene(rt);
    renderer->renderFrame();
    Texture image(1, 1, TextureFormat::RGB24);
    s.target->readPixels(image);

    testing_support::TempDir dir;
    ASSERT_TRUE(saveTexturePng(image, dir / "scene.png"));
    TexturePtr back = loadTextureFile(dir / "scene.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "scene");
    EXPECT_EQ(back->width(), image.width());
    EXPECT_EQ(back->height(), image.height());
    EXPECT_EQ(back->format(), TextureFormat::RGB24);
    EXPECT_EQ(back->pixels(), image.pixels());
}

TEST_F(GpuRender, CullingMaskHidesALayer) {
    LitScene s = buildLitScene(rt);
    s.box->sceneObject().setLayer(8);
    s.camera->cullingMask = ~(1 << 8);
    renderer->renderFrame();
    Texture image(1, 1);
    s.target->readPixels(image);
    EXPECT_TRUE(isGrey(image.getPixel(64, 48))) << toString(image.getPixel(64, 48));

    s.camera->cullingMask = 1 << 8; // only the box's layer: the backdrop goes
    renderer->renderFrame();
    s.target->readPixels(image);
    EXPECT_TRUE(isRed(image.getPixel(64, 48)));
    EXPECT_EQ(image.getPixel(2, 2), Color::blue());
}

TEST_F(GpuRender, OrthographicCameraShowsTrueSizes) {
    LitScene s = buildLitScene(rt, 128, 128);
    s.box->transform().setRotation(Quaternion::identity());
    s.camera->orthographic = true;
    s.camera->orthographicSize = 2; // 4 units over 128 pixels: the unit box is 32 pixels wide
    renderer->renderFrame();
    Texture image(1, 1);
    s.target->readPixels(image);
    for (int x : {49, 64, 78})
        EXPECT_TRUE(isRed(image.getPixel(x, 64))) << x;
    for (int x : {45, 83})
        EXPECT_TRUE(isGrey(image.getPixel(x, 64))) << x;
    // Perspective would shrink the box with distance; orthographic keeps it when moved away.
    s.box->transform().setPosition({0, 0, 5});
    renderer->renderFrame();
    s.target->readPixels(image);
    EXPECT_TRUE(isRed(image.getPixel(49, 64)));
    EXPECT_TRUE(isRed(image.getPixel(78, 64)));
}

TEST_F(GpuRender, OwnMaterialCopyRecoloursOneRendererOnly) {
    LitScene s = buildLitScene(rt);
    s.box->transform().setRotation(Quaternion::identity());
    s.box->transform().setPosition({-0.8f, 0, 3});
    auto& twin = rt.createObject("Twin");
    twin.transform().setPosition({0.8f, 0, 3});
    auto& twinRenderer = twin.addComponent<MeshRenderer>(s.box->mesh, s.box->sharedMaterial());

    s.box->material()->setColor(Color::green());
    renderer->renderFrame();
    Texture image(1, 1);
    s.target->readPixels(image);
    const Color left = image.getPixel(44, 48), right = image.getPixel(84, 48);
    EXPECT_GT(left.g, 0.4f);
    EXPECT_LT(left.r, 0.1f);
    EXPECT_TRUE(isRed(right)) << toString(right);
    EXPECT_EQ(twinRenderer.sharedMaterial()->color(), Color::red());
}

struct QuadOverlay : OverlayDrawer {
    std::vector<ScreenQuad> quads;
    int order = 0;
    int overlayOrder() const override { return order; }
    void drawOverlay(ScreenDraw& draw) override {
        for (const auto& q : quads)
            draw.drawQuad(q);
    }
};

TEST_F(GpuRender, OverlayQuadsLandOnTheRightPixels) {
    auto& camObj = rt.createObject("Camera");
    camObj.addComponent<Camera>().backgroundColor = Color::black();

    // A 2x2 texture: red bottom-left, green bottom-right, blue top-left, white top-right.
    auto tex = std::make_shared<Texture>(2, 2, TextureFormat::RGBA32, "Corners");
    tex->setPixel(0, 0, Color::red());
    tex->setPixel(1, 0, Color::green());
    tex->setPixel(0, 1, Color::blue());
    tex->setPixel(1, 1, Color::white());
    tex->apply();

    QuadOverlay back, front;
    back.quads.push_back({.rect = {10, 20, 30, 40}, .color = Color::green()});
    // Clipped to its left half.
    back.quads.push_back(
        {.rect = {100, 10, 40, 20}, .color = Color::red(), .clip = {100, 10, 20, 20}});
    // 40 wide, 10 tall, turned a quarter: 10 wide, 40 tall about its centre (70, 75).
    back.quads.push_back({.rect = {50, 70, 40, 10}, .color = Color::white(), .rotationDeg = 90});
    // Textured: each quarter of the quad shows one texel, origin bottom left.
    back.quads.push_back({.rect = {10, 80, 20, 20}, .texture = tex});
    // Half transparent over the green one, drawn by a later overlay.
    front.order = 5;
    front.quads.push_back({.rect = {10, 20, 10, 10}, .color = {1, 0, 0, 0.5f}});
    renderer->addOverlay(front);
    renderer->addOverlay(back);
    renderer->renderFrame();
    TexturePtr screen = renderer->readScreen();

    struct Probe {
        int x, y;
        Color expected;
    };
    const Probe probes[] = {
        {15, 35, Color::green()}, {35, 55, Color::green()}, {5, 25, Color::black()},
        {15, 65, Color::black()}, {105, 15, Color::red()},  {125, 15, Color::black()},
        {70, 58, Color::white()}, {70, 92, Color::white()}, {55, 75, Color::black()},
        {14, 84, Color::red()},   {26, 84, Color::green()}, {14, 96, Color::blue()},
        {26, 96, Color::white()},
    };
    for (const Probe& p : probes) {
        const Color c = screen->getPixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 0.02f) << p.x << "," << p.y << " " << toString(c);
        EXPECT_NEAR(c.g, p.expected.g, 0.02f) << p.x << "," << p.y << " " << toString(c);
        EXPECT_NEAR(c.b, p.expected.b, 0.02f) << p.x << "," << p.y << " " << toString(c);
    }
    const Color blended = screen->getPixel(15, 25);
    EXPECT_NEAR(blended.r, 0.5f, 0.03f);
    EXPECT_NEAR(blended.g, 0.5f, 0.03f);

    renderer->removeOverlay(front);
    renderer->renderFrame();
    EXPECT_EQ(renderer->readScreen()->getPixel(15, 25), Color::green());
}

TEST_F(GpuRender, PlainQuadsJoinTheDrawOfATextureWithAWhiteTexel) {
    // Plain panels before and after text of one atlas are one draw, taken from the atlas's
    // white texel, and look as they did; a texture without a white texel is a draw of its own.
    auto& camObj = rt.createObject("Camera");
    camObj.addComponent<Camera>().backgroundColor = Color::black();
    auto atlas = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, "Atlas");
    atlas->fill(Color::blue());
    for (int x = 0; x < 4; ++x)
        for (int y = 2; y < 4; ++y)
            atlas->setPixel(x, y, Color::white());
    atlas->whiteTexelUv = {0.5f, 0.75f};
    atlas->apply();
    auto plain = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32, "Plain");
    plain->fill(Color(1, 1, 0, 1));
    plain->apply();

    QuadOverlay ui;
    ui.quads.push_back({.rect = {10, 10, 20, 20}, .color = Color::red()});
    ui.quads.push_back({.rect = {40, 10, 20, 20}, .uv = {0, 0, 1, 0.25f}, .texture = atlas});
    ui.quads.push_back({.rect = {70, 10, 20, 20}, .color = {0, 1, 0, 0.5f}});
    ui.quads.push_back({.rect = {100, 10, 20, 20}, .texture = plain});
    renderer->addOverlay(ui);
    renderer->renderFrame();
    EXPECT_EQ(renderer->stats().overlayBatches, 2);
    TexturePtr screen = renderer->readScreen();
    EXPECT_EQ(screen->getPixel(20, 20), Color::red());
    EXPECT_EQ(screen->getPixel(50, 20), Color::blue());
    EXPECT_NEAR(screen->getPixel(80, 20).g, 0.5f, 0.01f);
    EXPECT_EQ(screen->getPixel(80, 20).r, 0.0f);
    EXPECT_EQ(screen->getPixel(110, 20), Color(1, 1, 0, 1));
    renderer->removeOverlay(ui);
}

TEST_F(GpuRender, LowScalesTheCameraPictureUpButDrawsTheOverlaysAtFullSize) {
    // A red square turned 45 degrees over a blue clear: drawn at full size its slanted edges
    // move on by a pixel on every row; drawn smaller and scaled up, some rows are copies of
    // the row below. A one-pixel white overlay column stays one pixel wide and white at both.
    auto& camObj = rt.createObject("Camera");
    auto& cam = camObj.addComponent<Camera>();
    cam.backgroundColor = Color::blue();
    cam.orthographic = true;
    cam.orthographicSize = 1;
    auto& square = rt.createObject("Square");
    square.transform().setPosition({-0.6f, 0, 2});
    square.transform().setRotation(Quaternion::euler(0, 0, 45));
    square.addComponent<MeshRenderer>(primitives::box(),
                                      std::make_shared<Material>("Unlit/Color", Color::red()));
    QuadOverlay column;
    column.quads.push_back({.rect = {100, 0, 1, 120}, .color = Color::white()});
    renderer->addOverlay(column);

    auto repeatedRows = [&](const Texture& screen) {
        int repeated = 0;
        for (int y = 22; y < 54; ++y) { // along the square's upper edges, below its top corner
            bool same = true;
            for (int x = 0; x < 100 && same; ++x)
                same = screen.getPixel(x, y) == screen.getPixel(x, y + 1);
            repeated += same;
        }
        return repeated;
    };
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Low}) {
        SCOPED_TRACE(static_cast<int>(q));
        renderer->options().quality = q;
        renderer->renderFrame();
        TexturePtr screen = renderer->readScreen();
        ASSERT_EQ(screen->width(), 160);
        if (q == RenderQuality::High)
            EXPECT_EQ(repeatedRows(*screen), 0);
        else
            EXPECT_GE(repeatedRows(*screen), 6); // at 0.7 of the rows about 3 in 10 repeat
        EXPECT_EQ(screen->getPixel(100, 60), Color::white());
        EXPECT_EQ(screen->getPixel(99, 60), Color::blue());
        EXPECT_EQ(screen->getPixel(101, 60), Color::blue());
    }
    renderer->removeOverlay(column);
}

TEST_F(GpuRender, FogLeavesTheSameShareOfEachSurfaceAtEachLevel) {
    // A surface 6 m away with fog from 2 m to 10 m keeps half its own colour and takes half
    // the fog's, whether its program mixes the fog in per pixel (smooth lit meshes at High) or
    // per vertex (faceted and unlit meshes, and everything below High), lit or unlit,
    // textured or not, with the sun's shadow lookup or without.
    auto& camObj = rt.createObject("Camera");
    camObj.setTag("MainCamera");
    camObj.addComponent<Camera>().backgroundColor = Color::black();
    auto& sun = rt.createObject("Sun");
    sun.transform().setRotation(Quaternion::lookRotation(Vector3{0.3f, -0.4f, 1}.normalized()));
    sun.addComponent<Light>().shadows = true;
    auto tex = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, "Tan");
    tex->fill(Color(0.9f, 0.7f, 0.5f, 1));

    struct Case {
        const char* name;
        const char* shader;
        bool textured, smooth;
    };
    const Case cases[] = {{"unlit colour", "Unlit/Color", false, false},
                          {"unlit texture", "Unlit/Texture", true, false},
                          {"lit faceted", "Standard", false, false},
                          {"lit faceted textured", "Standard", true, false},
                          {"lit smooth", "Standard", false, true},
                          {"lit smooth textured", "Standard", true, true}};
    const Color fog(0.2f, 0.4f, 0.9f, 1);
    for (const Case& c : cases) {
        auto& obj = rt.createObject(c.name);
        auto mat = std::make_shared<Material>(c.shader, Color(0.8f, 0.3f, 0.2f, 1));
        if (c.textured)
            mat->setMainTexture(tex);
        if (c.smooth) { // a big ball whose nearest point is 6 m away, at the picture's centre
            obj.transform().setPosition({0, 0, 26});
            obj.addComponent<MeshRenderer>(primitives::sphere(20, 48, 32), mat);
        } else { // a small plane facing the camera 6 m away
            obj.transform().setPosition({0, 0, 6});
            obj.transform().setRotation(Quaternion::euler(-90, 0, 0));
            obj.addComponent<MeshRenderer>(primitives::plane({1, 1}, 1), mat);
        }
        for (RenderQuality q : {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low}) {
            SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(static_cast<int>(q)));
            renderer->options().quality = q;
            renderer->settings().fog = false;
            renderer->renderFrame();
            const Color clear = renderer->readScreen()->getPixel(80, 60);
            renderer->settings().fog = true;
            renderer->settings().fogColor = fog;
            renderer->settings().fogStartDistance = 2;
            renderer->settings().fogEndDistance = 10;
            renderer->renderFrame();
            const Color fogged = renderer->readScreen()->getPixel(80, 60);
            EXPECT_GT(clear.r, 0.1f) << toString(clear);
            EXPECT_NEAR(fogged.r, (clear.r + fog.r) / 2, 0.02f) << toString(clear);
            EXPECT_NEAR(fogged.g, (clear.g + fog.g) / 2, 0.02f) << toString(clear);
            EXPECT_NEAR(fogged.b, (clear.b + fog.b) / 2, 0.02f) << toString(clear);
        }
        rt.destroy(obj);
        rt.step(1.0f / 60);
    }
}

TEST_F(GpuRender, TheSkyRunsFromTheHorizonToTheTopAboveItAndToTheGroundBelowIt) {
    // Nothing but sky in view: each pixel's colour follows the height of its ray, along the
    // top's curve above the horizon and the ground's below it.
    auto& camObj = rt.createObject("Camera");
    camObj.setTag("MainCamera");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Sky;
    const Color top(0.1f, 0.3f, 0.9f, 1), horizon(0.9f, 0.9f, 0.8f, 1), ground(0.2f, 0.1f, 0, 1);
    renderer->settings().skyTopColor = top;
    renderer->settings().skyHorizonColor = horizon;
    renderer->settings().skyGroundColor = ground;
    renderer->renderFrame();
    const TexturePtr image = renderer->readScreen();
    const float tanHalf = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    for (int row : {5, 40, 57, 63, 80, 114}) {
        const float up = ((row + 0.5f) / 120.0f * 2.0f - 1.0f) * tanHalf;
        const float height = up / std::sqrt(up * up + 1.0f); // the ray up the middle column
        const bool above = height >= 0;
        const float share = std::pow(std::abs(height), above ? 0.6f : 0.4f);
        const Color far = above ? top : ground;
        const Color seen = image->getPixel(80, row);
        SCOPED_TRACE("row " + std::to_string(row) + " " + toString(seen));
        EXPECT_NEAR(seen.r, horizon.r + (far.r - horizon.r) * share, 0.01f);
        EXPECT_NEAR(seen.g, horizon.g + (far.g - horizon.g) * share, 0.01f);
        EXPECT_NEAR(seen.b, horizon.b + (far.b - horizon.b) * share, 0.01f);
    }
}

TEST_F(GpuRender, ADrawnMeshMarksItselfAndItsAncestorsSeenInTheFrame) {
    // A box in front of the camera and one behind it, each under a parent of its own: the
    // frame's number goes on the drawn box and its parent, and on neither of the other two.
    LitScene s = buildLitScene(rt);
    auto& front = rt.createObject("Front");
    auto& frontBox = front.createChild("Box");
    frontBox.transform().setPosition({1, 0, 3});
    frontBox.addComponent<MeshRenderer>(primitives::box(), s.box->sharedMaterial());
    auto& back = rt.createObject("Back");
    auto& backBox = back.createChild("Box");
    backBox.transform().setPosition({0, 0, -5});
    backBox.addComponent<MeshRenderer>(primitives::box(), s.box->sharedMaterial());
    renderer->renderFrame();
    const std::uint64_t frame = rt.lastDrawnFrame();
    EXPECT_NE(frame, 0u);
    EXPECT_EQ(frontBox.seenFrame(), frame);
    EXPECT_EQ(front.seenFrame(), frame);
    EXPECT_NE(backBox.seenFrame(), frame);
    EXPECT_NE(back.seenFrame(), frame);
}

TEST_F(GpuRender, ABatchKeptOnTheGpuFollowsAMovedOrChangedMesh) {
    // Small boxes of one material are drawn as one batch, kept on the GPU once they have
    // stood still for a frame. Moving one, or changing its mesh, must show at once.
    auto& camObj = rt.createObject("Camera");
    auto& cam = camObj.addComponent<Camera>();
    cam.backgroundColor = Color::blue();
    cam.orthographic = true;
    cam.orthographicSize = 3;
    auto material = std::make_shared<Material>("Unlit/Color", Color::red());
    MeshPtr shared = primitives::box();
    SceneObject* boxes[3] = {};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = &rt.createObject("Box" + std::to_string(i));
        boxes[i]->transform().setPosition({-2.0f + 2.0f * i, 0, 5});
        boxes[i]->addComponent<MeshRenderer>(i == 2 ? primitives::box() : shared, material);
    }
    auto colourAt = [&](Vector3 world) {
        const Vector3 p = cam.worldToScreenPoint(world);
        return renderer->readScreen()->getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (int i = 0; i < 3; ++i)
        renderer->renderFrame();
    ASSERT_EQ(colourAt({-2, 0, 5}), Color::red());
    ASSERT_LT(renderer->stats().drawCalls, 3) << "the boxes are one batch";

    // As far from the camera as before, so the batch keeps its order.
    boxes[0]->transform().setPosition({0, -2, 5});
    renderer->renderFrame();
    EXPECT_EQ(colourAt({-2, 0, 5}), Color::blue()) << "the moved box left its old place";
    EXPECT_EQ(colourAt({0, -2, 5}), Color::red());
    for (int i = 0; i < 2; ++i) // kept again where they are now
        renderer->renderFrame();

    Mesh& third = *boxes[2]->getComponent<MeshRenderer>()->mesh;
    for (Vector3& v : third.positions)
        v = v * 0.2f;
    third.apply();
    for (int i = 0; i < 3; ++i)
        renderer->renderFrame();
    EXPECT_EQ(colourAt({2.4f, 0, 5}), Color::blue()) << "the shrunk box is drawn shrunk";
    EXPECT_EQ(colourAt({2, 0, 5}), Color::red());
}

TEST_F(GpuRender, CopiesOfAMovingMeshDrawnByOneCallLookAsEachDrawnAlone) {
    // Moving copies of one mesh and material are one instanced draw, each copy placed by the
    // GPU: turned, stretched or not, each must be lit and placed as when drawn by itself.
    LitScene s = buildLitScene(rt);
    s.box->setEnabled(false);
    s.backdrop->setEnabled(false);
    MeshPtr mesh = primitives::sphere(0.6f);
    auto material = std::make_shared<Material>("Standard", Color::white(), "White");
    Transform* copies[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto& obj = rt.createObject("Copy" + std::to_string(i));
        obj.transform().setPosition({-2.4f + 1.6f * i, 0, 6});
        if (i == 3)
            obj.transform().setLocalScale({0.5f, 1.6f, 0.8f}); // normals turn apart from faces
        obj.addComponent<MeshRenderer>(mesh, material);
        copies[i] = &obj.transform();
    }
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 4; ++i)
            copies[i]->setRotation(
                Quaternion::euler(25.0f * i + 7.0f * frame, 40.0f - 9.0f * i, 0));
        renderer->renderFrame();
    }
    Texture together(1, 1), alone(1, 1);
    s.target->readPixels(together);
    EXPECT_EQ(renderer->stats().drawCalls, 1) << "the four copies are one draw";

    renderer->options().batch = false;
    renderer->renderFrame();
    s.target->readPixels(alone);
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    int worst = 0;
    for (std::size_t i = 0; i < together.pixels().size(); ++i)
        worst = std::max(worst, std::abs(int(together.pixels()[i]) - int(alone.pixels()[i])));
    EXPECT_LE(worst, 2);
    int lit = 0;
    for (int x = 0; x < together.width(); ++x)
        lit += together.getPixel(x, 48).r > 0.3f;
    EXPECT_GT(lit, 20) << "the copies are in the picture";
}

TEST_F(GpuRender, DisabledCameraRendersOnlyOnDemand) {
    LitScene s = buildLitScene(rt);
    s.camera->setEnabled(false);
    renderer->renderFrame();
    Texture image(1, 1);
    s.target->readPixels(image);
    EXPECT_EQ(image.getPixel(64, 48), Color::clear()); // never drawn

    s.camera->render();
    s.target->readPixels(image);
    EXPECT_TRUE(isRed(image.getPixel(64, 48)));
    // A still image: moving the box changes nothing until the next render().
    s.box->transform().setPosition({0, 10, 3});
    renderer->renderFrame();
    s.target->readPixels(image);
    EXPECT_TRUE(isRed(image.getPixel(64, 48)));
}

TEST_F(GpuRender, RenderTextureShowsOnAMaterialAndInTheUiInTheSameFrame) {
    // A feed camera (drawn first, being a render-texture camera) fills the image green; a
    // screen camera shows it on a quad, and an overlay shows it too.
    auto feed = std::make_shared<RenderTexture>(32, 32, "Feed");
    auto& feedCam = rt.createObject("Feed Camera").addComponent<Camera>();
    feedCam.backgroundColor = Color::green();
    feedCam.targetTexture = feed;
    feedCam.depth = 10; // depth orders within a group; render textures still come first

    auto& screenCam = rt.createObject("Screen Camera").addComponent<Camera>();
    screenCam.backgroundColor = Color::black();
    auto& quadObj = rt.createObject("Monitor");
    quadObj.transform().setPosition({0, 0, 2});
    auto mat = std::make_shared<Material>("Unlit/Texture", Color::white());
    mat->setMainTexture(feed);
    quadObj.addComponent<MeshRenderer>(primitives::quad(), mat);
    QuadOverlay ui;
    ui.quads.push_back({.rect = {0, 0, 10, 10}, .texture = feed});
    renderer->addOverlay(ui);

    renderer->renderFrame();
    TexturePtr screen = renderer->readScreen();
    EXPECT_EQ(screen->getPixel(80, 60), Color::green());
    EXPECT_EQ(screen->getPixel(5, 5), Color::green());
    EXPECT_EQ(screen->getPixel(150, 110), Color::black());
}

TEST_F(GpuRender, AMipmappedRenderTextureShowsItsAverageWhenSeenSmall) {
    // A 64-texel picture, blue with a red corner 6 texels square, is shown on a square of
    // 4 x 4 pixels. With mip levels each pixel reads a 16-texel block's average, so the corner
    // pixel is 36/256 red; without, each reads the texels under its centre, all blue.
    for (const bool mipmaps : {true, false}) {
        const int layer = mipmaps ? 1 : 3; // each case's objects seen by its own cameras only
        auto picture = std::make_shared<RenderTexture>(64, 64, "Picture");
        picture->mipmaps = mipmaps;
        auto& feed = rt.createObject("Feed Camera").addComponent<Camera>();
        feed.orthographic = true;
        feed.orthographicSize = 1; // 32 texels a unit
        feed.backgroundColor = Color::blue();
        feed.targetTexture = picture;
        feed.setEnabled(false);
        feed.cullingMask = 1 << layer;
        auto& corner = rt.createObject("Corner");
        corner.setLayer(layer);
        corner.transform().setPosition({-1 + 3.0f / 32, -1 + 3.0f / 32, 1});
        corner.addComponent<MeshRenderer>(primitives::quad({6.0f / 32, 6.0f / 32}),
                                          std::make_shared<Material>("Unlit/Color", Color::red()));
        feed.render();

        auto view = std::make_shared<RenderTexture>(64, 64, "View");
        auto& look = rt.createObject("View Camera").addComponent<Camera>();
        look.orthographic = true;
        look.orthographicSize = 1;
        look.backgroundColor = Color::black();
        look.targetTexture = view;
        look.cullingMask = 1 << (layer + 1);
        auto& monitor = rt.createObject("Monitor");
        monitor.setLayer(layer + 1);
        monitor.transform().setPosition({2.0f / 32, 2.0f / 32, 1}); // pixels 32..36 both ways
        auto shown = std::make_shared<Material>("Unlit/Texture", Color::white());
        shown->setMainTexture(picture);
        monitor.addComponent<MeshRenderer>(primitives::quad({4.0f / 32, 4.0f / 32}), shown);
        renderer->renderFrame();
        look.setEnabled(false);

        Texture image(1, 1);
        view->readPixels(image);
        float red = 0;
        for (int y = 32; y < 36; ++y)
            for (int x = 32; x < 36; ++x) {
                EXPECT_GT(image.getPixel(x, y).b, 0.8f) << mipmaps << " " << x << "," << y;
                red = std::max(red, image.getPixel(x, y).r);
            }
        if (mipmaps)
            EXPECT_NEAR(red, 36.0f / 256, 0.04f);
        else
            EXPECT_LT(red, 0.02f);
    }
}

TEST_F(GpuRender, SpritesLandWhereAnOrthographicCameraLooksAndMirror) {
    auto target = std::make_shared<RenderTexture>(64, 64, "Canvas");
    auto& cam = rt.createObject("Canvas Camera").addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 1; // 2 units over 64 pixels
    cam.backgroundColor = Color::black();
    cam.targetTexture = target;

    auto tex = std::make_shared<Texture>(2, 2, TextureFormat::RGBA32, "Corners");
    tex->setPixel(0, 0, Color::red());
    tex->setPixel(1, 0, Color::green());
    tex->setPixel(0, 1, Color::blue());
    tex->setPixel(1, 1, Color::white());
    tex->apply();
    auto sprite = Sprite::fromTexture(tex);
    sprite->setPixelsPerUnit(2); // one unit square
    auto& stamp = rt.createObject("Stamp");
    stamp.transform().setPosition({0.5f, 0.5f, 1}); // covers pixels 32..64 both ways
    auto& sr = stamp.addComponent<SpriteRenderer>();
    sr.sprite = sprite;

    struct Probe {
        bool flip;
        int x, y;
        Color expected;
    };
    const Probe probes[] = {{false, 40, 40, Color::red()},  {false, 56, 40, Color::green()},
                            {false, 40, 56, Color::blue()}, {false, 20, 20, Color::black()},
                            {true, 40, 40, Color::green()}, {true, 56, 56, Color::blue()}};
    for (const Probe& p : probes) {
        sr.flipX = p.flip;
        renderer->renderFrame();
        Texture image(1, 1);
        target->readPixels(image);
        // Texels are filtered: each quadrant's centre is its colour within a little bleed.
        const Color c = image.getPixel(p.x, p.y);
        EXPECT_LT(std::abs(c.r - p.expected.r) + std::abs(c.g - p.expected.g) +
                      std::abs(c.b - p.expected.b),
                  0.2f)
            << p.flip << " " << p.x << "," << p.y << " " << toString(c);
    }
}

TEST_F(GpuRender, UnknownShaderDrawsAsStandardWithOneWarning) {
    LitScene s = buildLitScene(rt);
    s.box->sharedMaterial()->setShader("Legacy/Bumped");
    LogCapture log;
    renderer->renderFrame();
    renderer->renderFrame();
    EXPECT_EQ(log.count("Legacy/Bumped"), 1u);
    Texture image(1, 1);
    s.target->readPixels(image);
    EXPECT_TRUE(isRed(image.getPixel(64, 48)));
}

TEST(NullRender, RenderTexturesAndScreenshotsGiveTheClearColour) {
    Runtime rt;
    Renderer& renderer = Renderer::create(rt, {RenderMode::Null, 64, 32});
    EXPECT_FALSE(renderer.hasGpu());
    LitScene s = buildLitScene(rt, 16, 8);
    s.camera->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
    auto& screenCam = rt.createObject("Screen Camera").addComponent<Camera>();
    screenCam.backgroundColor = Color::green();
    struct Counting : OverlayDrawer {
        int calls = 0, w = 0, h = 0;
        void drawOverlay(ScreenDraw& d) override { ++calls, w = d.width(), h = d.height(); }
    } counting;
    renderer.addOverlay(counting);

    renderer.renderFrame();
    Texture image(1, 1, TextureFormat::RGB24);
    s.target->readPixels(image);
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.getPixel(3, 5), Color::rgba8(51, 102, 153));
    EXPECT_EQ(renderer.readScreen()->getPixel(10, 10), Color::green());
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(counting.w, 64);
    EXPECT_EQ(counting.h, 32);

    testing_support::TempDir dir;
    ASSERT_TRUE(renderer.screenshot(dir / "shot.png"));
    TexturePtr shot = loadTextureFile(dir / "shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 64);
    EXPECT_EQ(shot->getPixel(63, 31), Color::green());
}

// A page that is resized or turned: the screen image is made anew at the new size, the game's
// Screen follows, and the next frame fills all of it (a quad on the far corner lands).
TEST_F(GpuRender, TheScreenTakesANewSize) {
    auto& camObj = rt.createObject("Camera");
    camObj.addComponent<Camera>().backgroundColor = Color::blue();
    QuadOverlay corner;
    corner.quads.push_back({.rect = {200, 90, 10, 10}, .color = Color::red()});
    renderer->addOverlay(corner);
    ASSERT_TRUE(renderer->resizeScreen(220, 100));
    EXPECT_EQ(Screen::width(), 220);
    EXPECT_EQ(Screen::height(), 100);
    renderer->renderFrame();
    TexturePtr screen = renderer->readScreen();
    ASSERT_EQ(screen->width(), 220);
    ASSERT_EQ(screen->height(), 100);
    EXPECT_EQ(screen->getPixel(205, 95), Color::red());
    EXPECT_EQ(screen->getPixel(5, 5), Color::blue());
    renderer->removeOverlay(corner);
}

} // namespace
} // namespace render_test
