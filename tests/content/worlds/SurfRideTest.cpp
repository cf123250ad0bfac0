// Every map's surf course can be ridden, and its water driven on. A car driven along the
// course's centre line (a simple look-ahead driver, as a player would steer) climbs the entry
// ramp, rides the waves with its wheels on the deck ("Water") and stays upright most of the
// way round; a car put on the map's water stands on it with all four wheels.
#include "content/cars/CarFactory.h"
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace engine;

// Builds each map directly from its builder function and puts a car on it with player input turned
// off. The course test takes its path from the deck's collider mesh; every frame it finds the
// car's place on that path, steers at a point further on, steps the world and counts how the car
// is doing. The water test sets a car just above the water, lets it settle and looks at its wheels
// and height.
struct Map {
    const char* name;
    std::function<content::WorldPlaces(Scene&)> build;
};

const Map kMaps[] = {{"City", content::buildCityWorld},
                     {"Forest", content::buildForestWorld},
                     {"Desert", content::buildDesertWorld},
                     {"SnowyMountains", content::buildSnowyMountainsWorld}};

// Drops the height so that headings and steering angles ignore the slope of ramps and waves.
Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

} // namespace

TEST(SurfCourse, ACarRidesMostOfTheCourseOnItsDeckInEveryMap) {
    for (const Map& map : kMaps) {
        SCOPED_TRACE(map.name);
        Runtime rt;
        {
            Runtime::ActivationBatch batch(rt);
            map.build(rt.activeScene());
        }
        SceneObject& course = rt.activeScene().root("Surf")->transform().child(0).sceneObject();
        // The course is off until activated, and the deck lookup below does not ask for inactive
        // objects, so this comes first.
        course.setActive(true);
        auto* deck = course.getComponentInChildren<MeshCollider>();
        ASSERT_NE(deck, nullptr);
        // The deck is a strip of quads (left, right, next left, next right): its centre line.
        std::vector<Vector3> line;
        const auto& p = deck->sharedMesh->positions;
        // Each quad has four vertices of its own and gives the midpoint of its first edge: 120
        // vertices make 30 points. The far edge of the last quad is left out.
        for (std::size_t k = 0; k + 3 < p.size(); k += 4)
            line.push_back((p[k] + p[k + 1]) * 0.5f);
        ASSERT_GT(line.size(), 20u);

        // Three quads give a steadier direction than one; the car starts 2 units behind the first
        // point, facing along it.
        const Vector3 heading = flat(line[3] - line[0]).normalized();
        SceneObject& car = rt.instantiate(content::makeCarTemplate(rt, content::CarModel::Rally),
                                          line[0] + Vector3{0, 0.4f, 0} - heading * 2.0f,
                                          Quaternion::lookRotation(heading, Vector3::up()));
        auto* controller = car.getComponent<vehicle::VehicleController>();
        controller->readPlayerInput = false;
        const auto wheels = car.getComponentsInChildren<vehicle::VehicleWheel>();
        ASSERT_EQ(wheels.size(), 4u);

        std::size_t furthest = 0;
        int framesOnDeck = 0, framesUpright = 0, frames = 0;
        // Gives up after 2400 frames, 40 simulated seconds, or ends within 8 points of the finish:
        // on a line of 100 points, at point 92. Adding 8 to the left side avoids an unsigned wrap
        // on a short line.
        for (; frames < 60 * 40 && furthest + 8 < line.size(); ++frames) {
            const Vector3 at = car.transform().position();
            std::size_t near = furthest;
            // Looks no more than 11 points ahead and never back, so progress cannot jump to
            // another stretch of the course that passes close by.
            for (std::size_t i = furthest; i < std::min(line.size(), furthest + 12); ++i)
                if (Vector3::distance(line[i], at) < Vector3::distance(line[near], at))
                    near = i;
            furthest = std::max(furthest, near);
            const Vector3 target = line[std::min(line.size() - 1, near + 5)];
            const Vector3 fwd = flat(car.transform().forward()).normalized();
            const Vector3 to = flat(target - at).normalized();
            // Signed angle from heading to target: facing +z with the target towards +x gives +90
            // degrees.
            const float angle = std::atan2(Vector3::dot(Vector3::cross(fwd, to), Vector3::up()),
                                           Vector3::dot(fwd, to)) *
                                kRad2Deg;
            // Steering grows with the angle: 10 degrees gives 0.4, and 25 or more gives full lock.
            controller->setSteering(std::clamp(angle / 25.0f, -1.0f, 1.0f));
            controller->setThrottle(controller->speed() < 40 ? 0.7f : 0.0f);
            rt.step(1.0f / 60);
            // Read after the step, and a frame counts only if all the wheels are on water at once.
            framesOnDeck += std::all_of(wheels.begin(), wheels.end(),
                                        [](auto* w) { return w->isWheelinWater; });
            // An up vector with y above 0.7 allows a lean of about 45 degrees.
            framesUpright += car.transform().up().y > 0.7f;
        }
        EXPECT_GE(furthest + 8, line.size())
            << "stopped at " << furthest << " of " << line.size() << " at "
            << toString(car.transform().position()) << " line " << toString(line[furthest])
            << " speed " << controller->speed();
        // In a run of 1000 frames at least 601 must be on the deck and 901 upright.
        EXPECT_GT(framesOnDeck, frames * 6 / 10);
        EXPECT_GT(framesUpright, frames * 9 / 10);
    }
}

TEST(MapWater, ACarStandsOnEveryMapsWaterWithAllFourWheelsOnIt) {
    for (const Map& map : kMaps) {
        SCOPED_TRACE(map.name);
        Runtime rt;
        {
            Runtime::ActivationBatch batch(rt);
            map.build(rt.activeScene());
        }
        const Vector3 top = rt.activeScene().root("Water")->transform().position();
        SceneObject& car = rt.instantiate(content::makeCarTemplate(rt, content::CarModel::Van),
                                          top + Vector3{0, 1, 0}, Quaternion::identity());
        car.getComponent<vehicle::VehicleController>()->readPlayerInput = false;
        // One and a half seconds for the car to drop from 1 above the surface and come to rest.
        for (int i = 0; i < 90; ++i)
            rt.step(1.0f / 60);
        for (auto* w : car.getComponentsInChildren<vehicle::VehicleWheel>())
            EXPECT_TRUE(w->isWheelinWater) << w->sceneObject().name();
        EXPECT_NEAR(car.transform().position().y, top.y, 0.5f) << "sank or floats";
    }
}
