// Flare brightness from the camera's distance, and no infinite or NaN value at distance 0.
#include "game/world/_LensCamera.h"

#include "engine/core/Runtime.h"
#include "engine/render/LensFlare.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Each flare sits at a known offset from the lens, and after some frames its brightness is
// compared with 2 divided by that distance.
TEST(LensCamera, BrightnessIsTwoOverTheDistanceAndZeroAtTheLens) {
    Runtime rt;
    SceneObject& cam = rt.createObject("Camera");
    cam.transform().setPosition({1, 2, 3});
    auto& lens = cam.addComponent<game::_LensCamera>();
    struct Case {
        Vector3 offset;
        float brightness;
    };
    // The offset {0, 3, 4} has length 5, so 2 / 5 = 0.4 is expected; at distance 0 the expected
    // value is 0, not a division by zero.
    const Case cases[] = {
        {{2, 0, 0}, 1}, {{0, 0, -4}, 0.5f}, {{0, 3, 4}, 0.4f}, {{0, 0, 0}, 0}, {{1e-39f, 0, 0}, 0},
    };
    // Filled in case order, so flares[i] is checked against cases[i].
    std::vector<LensFlare*> flares;
    for (const Case& c : cases) {
        SceneObject& o = rt.createObject("Flare");
        o.transform().setPosition(cam.transform().position() + c.offset);
        flares.push_back(&o.addComponent<LensFlare>());
        lens.lf.emplace_back(flares.back());
    }
    // The destroyed flare's entry stays in lens.lf, so the frames below must get past it and still
    // update the others.
    SceneObject& gone = rt.createObject("Gone");
    lens.lf.emplace_back(&gone.addComponent<LensFlare>());
    rt.destroy(gone);
    rt.step(1.0f / 60);
    rt.step(1.0f / 60);
    for (std::size_t i = 0; i < flares.size(); ++i) {
        SCOPED_TRACE(toString(cases[i].offset));
        EXPECT_TRUE(std::isfinite(flares[i]->brightness));
        EXPECT_NEAR(flares[i]->brightness, cases[i].brightness, 1e-6f);
    }

    // Coming closer makes it brighter.
    flares[1]->transform().setPosition(cam.transform().position() + Vector3{0, 0, -1});
    // The second flare goes from 4 units away to 1, so its brightness should rise from 0.5 to 2.
    rt.step(1.0f / 60);
    EXPECT_NEAR(flares[1]->brightness, 2, 1e-6f);
}

} // namespace
