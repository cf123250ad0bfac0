// The four garage cars drawn side by side by the headless renderer: each one shows where it
// stands. Set VELQOR_CARS_PICTURE=/path.png to keep the picture for a look.
#include "content/cars/CarFactory.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace content;
using namespace engine;

// Draws the same scene twice through one camera, first with the cars and then with them switched
// off, and compares the two images around each car. The test changes nothing else between the
// frames, so a pixel that differs is one the car covers or affects. The cars are deactivated
// rather than removed because the last loop still reads their names and positions. Without a GPU
// context there is no image to read, and the test is skipped.
TEST(CarPicture, FourCarsShowSideBySide) {
    Runtime rt;
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 1280, 720});
    if (!renderer.hasGpu())
        GTEST_SKIP() << "no headless GL ES context on this machine";

    SceneObject& camObj = rt.createObject("Main Camera");
    camObj.setTag("MainCamera");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Sky;
    cam.fieldOfView = 40;
    camObj.transform().setPosition({0, 6.5f, 19});
    camObj.transform().lookAt({0, 0.7f, 0});
    SceneObject& sun = rt.createObject("Sun");
    sun.transform().setRotation(Quaternion::euler(50, 150, 0));
    sun.addComponent<Light>().intensity = 1.1f;
    SceneObject& ground = rt.createObject("Ground");
    ground.addComponent<MeshRenderer>(
        primitives::plane({60, 60}, 1),
        std::make_shared<Material>("Standard", Color(0.45f, 0.46f, 0.47f)));

    // Front three-quarter view by default; VELQOR_CARS_YAW turns them for a look at the back.
    const char* yawText = std::getenv("VELQOR_CARS_YAW");
    const float yaw = yawText ? std::strtof(yawText, nullptr) : 35.0f;
    std::vector<SceneObject*> cars;
    // Centres the row on the camera's axis: steps of 5.4 from -8.1 put the four cars at x = -8.1,
    // -2.7, 2.7 and 8.1.
    float x = -8.1f;
    for (CarModel m : kAllCarModels) {
        cars.push_back(&makeParkedCar(rt.activeScene(), m, {x, 0, 0}, yaw));
        x += 5.4f;
    }

    auto frame = [&] {
        rt.step(1.0f / 60);
        renderer.renderFrame();
        return renderer.readScreen();
    };
    const TexturePtr with = frame();
    if (const char* keep = std::getenv("VELQOR_CARS_PICTURE")) {
        EXPECT_TRUE(renderer.screenshot(keep));
    }
    testing_support::TempDir dir;
    EXPECT_TRUE(renderer.screenshot(dir / "cars.png"));
    for (SceneObject* c : cars)
        c->setActive(false);
    const TexturePtr without = frame();

    // Around each car's middle, most pixels change when the car is there.
    for (SceneObject* c : cars) {
        SCOPED_TRACE(c->name());
        const Vector3 p = cam.worldToScreenPoint(c->transform().position() + Vector3{0, 0.8f, 0});
        int changed = 0, total = 0;
        for (int dy = -30; dy <= 30; dy += 3)
            for (int dx = -60; dx <= 60; dx += 3) {
                const int px = static_cast<int>(p.x) + dx, py = static_cast<int>(p.y) + dy;
                const Color a = with->getPixel(px, py), b = without->getPixel(px, py);
                ++total;
                // The channel differences are summed, so a shift spread over the channels still
                // counts: 0.03 + 0.02 + 0.02 = 0.07 passes the 0.06 threshold.
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f)
                    ++changed;
            }
        // The grid is 21 rows of 41 samples, 861 in total, and 861 * 3 / 4 is 645 in integers, so
        // at least 646 samples must differ.
        EXPECT_GT(changed, total * 3 / 4);
    }
}
