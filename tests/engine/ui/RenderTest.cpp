// The interface drawn for real: a headless renderer draws the canvas as its overlay.
// Skips on machines without a headless GL ES context. Set VELQOR_UI_SNAPSHOT to a file
// name to keep the picture.
#include "UiFixture.h"

#include "engine/render/Renderer.h"
#include "engine/render/TexturePng.h"
#include "support/TempDir.h"

#include <cstdlib>

using namespace engine;

TEST(UiRender, CanvasIsDrawnOverTheScreenByTheRenderer) {
    Runtime rt;
    Renderer& r = Renderer::create(rt, {RenderMode::Headless, 640, 360});
    if (!r.hasGpu())
        GTEST_SKIP() << "no headless GL ES 3.0 context on this machine";
    SceneObject& c = ui::canvas(rt, "Canvas");
    ui::image(c, "Backdrop", {.stretch = true}, Color(0.1f, 0.12f, 0.2f, 1));
    Button& play = ui::button(c, "Play", "PLAY", {.position = {-300, 150}, .size = {300, 110}});
    play.sceneObject().getComponent<Image>()->color = Color(0.9f, 0.3f, 0.2f, 1);
    Text& title = ui::label(c, "Title", "<color=yellow>Velqor</color> Drive",
                            {.anchor = {0.5f, 1}, .position = {0, -60}, .size = {900, 90}}, 64);
    title.color = Color::white();
    ui::slider(c, "Volume", {.position = {-300, -20}, .size = {400, 36}}, 0, 1, 0.7f);
    ui::toggle(c, "Music", "Music", {.position = {-300, -100}, .size = {300, 44}}, true)
        .sceneObject()
        .getComponent<Toggle>();
    ui::joystick(c, "Joystick", {.anchor = {0, 0}, .position = {160, 160}, .size = {220, 220}});
    ui::colourPicker(c, "Picker", {.position = {300, -60}, .size = {360, 360}})
        .setHSV(0.55f, 0.8f, 0.9f, 1);
    rt.step(1.0f / 60);
    r.renderFrame();

    TexturePtr shot = r.readScreen();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 640);
    // The button's centre (1280x720 canvas on a 640x360 screen: half scale).
    Color button = shot->getPixel(170, 255);
    EXPECT_NEAR(button.r, 0.9f, 0.05f);
    EXPECT_NEAR(button.g, 0.3f, 0.05f);
    Color backdrop = shot->getPixel(320, 20);
    EXPECT_NEAR(backdrop.b, 0.2f, 0.05f);
    // Somewhere across the title there are bright yellow glyph pixels.
    bool yellow = false;
    for (int x = 100; x < 540 && !yellow; ++x)
        for (int y = 300; y < 340 && !yellow; ++y) {
            Color p = shot->getPixel(x, y);
            yellow = p.r > 0.8f && p.g > 0.8f && p.b < 0.3f;
        }
    EXPECT_TRUE(yellow);

    testing_support::TempDir dir;
    EXPECT_TRUE(saveTexturePng(*shot, dir / "ui.png"));
    if (const char* keep = std::getenv("VELQOR_UI_SNAPSHOT"))
        saveTexturePng(*shot, keep);
}
