// The renderer culls, sorts and batches what it draws to save time; none of that may change
// what the player sees. Each of the six scenes is drawn once with all of it off (every mesh,
// in the order the scene made them, one call each) and once as the game draws it, and the
// two pictures must agree pixel for pixel, within rounding. A few pixels where two surfaces
// lie at exactly the same depth may take either colour, whichever is drawn first.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/frame/Settings.h"
#include "game/world/CarSpawn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace engine;

struct PictureDifference {
    int maxChannel = 0;
    double differingShare = 0; // pixels with a channel off by more than the rounding
};

PictureDifference compare(const Texture& a, const Texture& b) {
    PictureDifference d;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    const int channels = a.channels();
    std::size_t differing = 0;
    for (std::size_t px = 0; px + channels <= pa.size(); px += channels) {
        int worst = 0;
        for (int c = 0; c < channels; ++c)
            worst = std::max(worst, std::abs(int(pa[px + c]) - int(pb[px + c])));
        d.maxChannel = std::max(d.maxChannel, worst);
        differing += worst > 8;
    }
    d.differingShare = double(differing) / double(pa.size() / channels);
    return d;
}

class ScenePicture : public ::testing::TestWithParam<const char*> {
protected:
    StoredPrefs::Scope prefs;
    Runtime rt;
};

TEST_P(ScenePicture, IsTheSameWithAndWithoutCullingSortingAndBatching) {
    log::setConsoleEnabled(false);
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 320, 180});
    if (!renderer.hasGpu())
        GTEST_SKIP() << "no headless GL ES 3.0 context (EGL) on this machine";
    content::registerScenes(rt, game::Settings{});
    ASSERT_TRUE(rt.loadSceneNow(GetParam()));
    rt.service<Input>().setButtonHeld("Gas", true);
    for (int i = 0; i < 120; ++i) // past the fade-in, the car moving in the maps
        rt.step(1.0f / 60);

    renderer.options() = {.cull = false, .sort = false, .batch = false};
    renderer.renderFrame();
    const TexturePtr plain = renderer.readScreen();
    const int plainDraws = renderer.stats().drawCalls;
    renderer.options() = {};
    renderer.renderFrame();
    const TexturePtr fast = renderer.readScreen();

    const PictureDifference d = compare(*plain, *fast);
    EXPECT_LT(d.differingShare, 0.001) << GetParam() << " (worst channel " << d.maxChannel << ")";
    EXPECT_LE(renderer.stats().drawCalls, plainDraws) << GetParam();
}

TEST(ScenePictureWithCars, IsTheSameWhenCopiesOfOneCarAreDrawnTogether) {
    // Eight more of the chosen car driving ahead of the camera: their parts are copies of one
    // mesh each, drawn by one call per mesh, and cast their shadows from the map.
    StoredPrefs::Scope prefs;
    Runtime rt;
    log::setConsoleEnabled(false);
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 320, 180});
    if (!renderer.hasGpu())
        GTEST_SKIP() << "no headless GL ES 3.0 context (EGL) on this machine";
    content::registerScenes(rt, game::Settings{});
    ASSERT_TRUE(rt.loadSceneNow("City"));
    auto* spawn = rt.findObjectOfType<game::CarSpawn>();
    ASSERT_TRUE(spawn && !spawn->Cars.empty() && spawn->Cars[0].get());
    const Transform& at = spawn->transform();
    for (int i = 0; i < 8; ++i)
        rt.instantiate(*spawn->Cars[0].get(),
                       at.position() + at.forward() * (14.0f + 6.0f * static_cast<float>(i / 4)) +
                           at.right() * (static_cast<float>(i % 4) - 1.5f) * 4.0f +
                           Vector3{0, 1, 0},
                       at.rotation());
    rt.service<Input>().setButtonHeld("Gas", true);
    for (int i = 0; i < 90; ++i) {
        rt.step(1.0f / 60);
        renderer.renderFrame(); // the cars' parts count as moving
    }

    renderer.options() = {.cull = false, .sort = false, .batch = false};
    renderer.renderFrame();
    const TexturePtr plain = renderer.readScreen();
    const int plainDraws = renderer.stats().drawCalls;
    renderer.options() = {};
    renderer.renderFrame();
    const TexturePtr fast = renderer.readScreen();

    const PictureDifference d = compare(*plain, *fast);
    EXPECT_LT(d.differingShare, 0.001) << "worst channel " << d.maxChannel;
    EXPECT_LT(renderer.stats().drawCalls, plainDraws / 4);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScenePicture,
                         ::testing::Values("Characters", "Garage", "City", "Forest", "Desert",
                                           "SnowyMountains"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
