// The environments as the game meets them: the wheels find "Water" under them, the surf
// course stays out of the way until Surf mode turns it on, the car cannot leave the map (and meets
// the city's walls where they are drawn), the spawn stands on ground, the maps stay inside their
// draw budget, the garage bays can be walked to, and the stage's spot angles really point the spot
// at each stand.
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace engine;

struct MapCase {
    const char* name;
    std::function<content::WorldPlaces(Scene&)> build;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

const MapCase kMaps[] = {{"City", content::buildCityWorld},
                         {"Forest", content::buildForestWorld},
                         {"Desert", content::buildDesertWorld},
                         {"SnowyMountains", content::buildSnowyMountainsWorld}};

class MapTest : public ::testing::TestWithParam<MapCase> {
protected:
    void SetUp() override {
        {
            Runtime::ActivationBatch batch(rt);
            places = GetParam().build(rt.activeScene());
        }
        rt.step(1.0f / 60);
        physics = &rt.service<PhysicsWorld>();
    }

    int rootsNamed(const std::string& name) {
        int n = 0;
        for (auto& r : rt.activeScene().roots())
            n += r->name() == name;
        return n;
    }
    /// The object of the first collider straight below `p` (searched from 60 m above it).
    std::string nameBelow(Vector3 p, RaycastHit* out = nullptr) {
        RaycastHit hit;
        if (!physics->raycast(p + Vector3{0, 60, 0}, Vector3::down(), hit, 200))
            return {};
        if (out)
            *out = hit;
        return hit.collider->object().name();
    }

    Runtime rt;
    PhysicsWorld* physics = nullptr;
    content::WorldPlaces places;
};

TEST_P(MapTest, WaterIsOneSolidSurfaceTheWheelsSeeByName) {
    ASSERT_EQ(rootsNamed("Water"), 1);
    SceneObject* water = rt.activeScene().root("Water");
    auto* collider = water->getComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger) << "wheels must stand on the water";
    EXPECT_GE(places.waterSize.x, 40);
    EXPECT_GE(places.waterSize.y, 40);
    // Nothing covers the water: straight down at its centre and half-way to its edges the
    // first thing hit is the water itself, at its surface.
    for (Vector3 offset : {Vector3{0, 0, 0}, Vector3{places.waterSize.x * 0.25f, 0, 0},
                           Vector3{0, 0, -places.waterSize.y * 0.25f}}) {
        RaycastHit hit;
        EXPECT_EQ(nameBelow(places.waterPosition + offset, &hit), "Water") << toString(offset);
        EXPECT_NEAR(hit.point.y, places.waterPosition.y, 0.05f);
    }
}

TEST_P(MapTest, SurfCourseIsInertUntilItsFirstChildIsActivated) {
    ASSERT_EQ(rootsNamed("Surf"), 1);
    SceneObject& surf = *rt.activeScene().root("Surf");
    ASSERT_GE(surf.transform().childCount(), 1);
    SceneObject& course = surf.transform().child(0).sceneObject();
    EXPECT_FALSE(course.activeSelf());

    // A point in the middle of the riding deck, well above whatever lies under it.
    auto* deck = course.getComponentInChildren<MeshCollider>(true);
    ASSERT_NE(deck, nullptr);
    const Mesh& m = *deck->sharedMesh;
    const std::size_t half = m.positions.size() / 2;
    const Vector3 mid = (m.positions[half] + m.positions[half + 1]) * 0.5f; // on its centre line
    RaycastHit hit;
    ASSERT_FALSE(nameBelow(mid, &hit).empty());
    EXPECT_NE(&hit.collider->object(), &deck->object()) << "the course collides while inactive";

    course.setActive(true);
    ASSERT_FALSE(nameBelow(mid, &hit).empty());
    EXPECT_EQ(&hit.collider->object(), &deck->object());
    EXPECT_EQ(hit.collider->object().name(), "Water") << "the deck rides as water";
    // The course starts on the ground or water, so a car can drive onto it.
    RaycastHit start;
    nameBelow(places.surfStart, &start);
    EXPECT_NEAR(start.point.y, places.surfStart.y, 0.3f);
}

TEST_P(MapTest, BoundaryStopsTheCarInEveryDirection) {
    const Vector3 from = places.spawnPosition + Vector3{0, 0.5f, 0};
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 22.5f * kDeg2Rad;
        const Vector3 dir{std::sin(a), 0, std::cos(a)};
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast(from, dir, hit, 2000))
            << "open towards " << k * 22.5f << " degrees";
        const Vector3 p = hit.point;
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 205.0f) << "direction " << k * 22.5f;
    }
    // The walls also stand high above the ground at the edge: a car jumping off a ramp at
    // the edge still meets them.
    for (Vector3 dir : {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()}) {
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast(Vector3{0, 25, 0} + dir * 150.0f, dir, hit, 500));
        EXPECT_LT(hit.distance, 60);
    }
}

TEST_P(MapTest, SpawnStandsOnGroundInTheOpen) {
    RaycastHit hit;
    const std::string below = nameBelow(places.spawnPosition, &hit);
    ASSERT_FALSE(below.empty());
    EXPECT_NE(below, "Water");
    EXPECT_NEAR(hit.point.y, places.spawnPosition.y - 0.6f, 0.5f);
    // Room to drive off: no collider within a car's width of the spawn at wheel height.
    for (Vector3 dir : {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()}) {
        RaycastHit side;
        EXPECT_FALSE(physics->raycast(places.spawnPosition + Vector3{0, 0.4f, 0}, dir, side, 4))
            << "blocked by " << side.collider->object().name();
    }
}

TEST_P(MapTest, LookAndDrawBudget) {
    int renderers = 0;
    std::size_t groundTriangles = 0;
    for (auto& r : rt.activeScene().roots()) {
        renderers += static_cast<int>(r->getComponentsInChildren<MeshRenderer>(true).size());
        if (r->name() == "Terrain" || r->name() == "Ground")
            if (auto* mc = r->getComponent<MeshCollider>())
                groundTriangles += mc->sharedMesh->triangleCount();
    }
    EXPECT_LT(renderers, 200);
    EXPECT_LE(groundTriangles, 20000u);

    SceneObject* sun = rt.activeScene().root("Sun");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->getComponent<Light>(), nullptr);
    EXPECT_LT(places.sunDirection.y, -0.2f) << "the sun shines down";
    EXPECT_GT(Vector3::dot(places.sunPosition.normalized(), places.sunDirection), -1.01f);
    EXPECT_GT(places.sunPosition.y, 100) << "the flare's sun is high in the sky";
    EXPECT_TRUE(rt.service<Renderer>().settings().fog);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapTest, ::testing::ValuesIn(kMaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldLooks, EachMapHasItsOwnSky) {
    std::vector<Color> skies;
    for (const MapCase& map : kMaps) {
        Runtime rt;
        map.build(rt.activeScene());
        skies.push_back(rt.service<Renderer>().settings().skyHorizonColor);
    }
    for (std::size_t a = 0; a < skies.size(); ++a)
        for (std::size_t b = a + 1; b < skies.size(); ++b)
            EXPECT_NE(skies[a], skies[b]) << kMaps[a].name << " and " << kMaps[b].name;
}

TEST(CityWalls, StandWhereTheCarMeetsThem) {
    // The car stops at the boundary's colliders; the walls drawn round the city, the sea wall
    // beyond the harbour among them, must show their inner faces just there, or the car
    // drives into a wall or stops short of it.
    Runtime rt;
    {
        Runtime::ActivationBatch batch(rt);
        content::buildCityWorld(rt.activeScene());
    }
    SceneObject* boundary = rt.activeScene().root("Boundary");
    SceneObject* wall = rt.activeScene().root("CityWall");
    ASSERT_TRUE(boundary && wall);
    // The drawn walls, on a layer of their own, answer rays as their mesh.
    constexpr int kWallLayer = 30;
    wall->setLayer(kWallLayer);
    wall->addComponent<MeshCollider>().sharedMesh = wall->getComponent<MeshRenderer>()->mesh;
    rt.step(1.0f / 60);
    PhysicsWorld& physics = rt.service<PhysicsWorld>();
    struct Side {
        const char* name;
        Vector3 out; // from the city towards the wall
    };
    for (const Side side : {Side{"north", Vector3::forward()}, Side{"south", Vector3::back()},
                            Side{"east", Vector3::right()}, Side{"west", Vector3::left()}}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(Vector3{0, 1, 0}, side.out, hit, 500, 1u << kWallLayer))
            << side.name;
        const float drawn = hit.distance;
        float collides = 1e9f;
        for (const BoxCollider* c : boundary->getComponents<BoxCollider>())
            if (Vector3::dot(c->center, side.out) > 0)
                collides = std::min(collides, Vector3::dot(c->center, side.out) -
                                                  0.5f * std::abs(Vector3::dot(c->size, side.out)));
        EXPECT_NEAR(drawn, collides, 0.05f) << side.name;
    }
}

TEST(SnowyMountains, SnowFallsFromAbove) {
    Runtime rt;
    content::WorldPlaces places;
    {
        Runtime::ActivationBatch batch(rt);
        places = content::buildSnowyMountainsWorld(rt.activeScene());
    }
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    SceneObject* snow = rt.activeScene().root("Snow");
    ASSERT_NE(snow, nullptr);
    auto* ps = snow->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ASSERT_GT(ps->particleCount(), 100);
    for (const Particle& p : ps->particles()) {
        ASSERT_LT(p.velocity.y, 0) << "snow falls";
        ASSERT_LT(p.position.y, places.spawnPosition.y + 17.5f);
    }
}

TEST(GarageHall, BaysAreReachableOnFootInsideTheWalls) {
    Runtime rt;
    content::GaragePlaces g;
    {
        Runtime::ActivationBatch batch(rt);
        g = content::buildGarageHall(rt.activeScene());
    }
    rt.step(1.0f / 60);
    auto& physics = rt.service<PhysicsWorld>();
    const char* names[] = {"Roadster", "Pickup", "Rally", "Van"};
    for (std::size_t i = 0; i < g.bays.size(); ++i) {
        EXPECT_EQ(g.bays[i].car, names[i]);
        RaycastHit hit;
        ASSERT_TRUE(
            physics.raycast(g.bays[i].position + Vector3{0, 5, 0}, Vector3::down(), hit, 10));
        EXPECT_NEAR(hit.point.y, g.bays[i].position.y, 0.05f);
        // A walking character fits between neighbouring cars (about 2 m wide each).
        if (i > 0) {
            EXPECT_GE(Vector3::distance(g.bays[i].position, g.bays[i - 1].position), 6.5f);
        }
        // The walk from the start to the bay's side is clear of furniture.
        const Vector3 from = g.characterStart + Vector3{0, 1, 0};
        const Vector3 to = g.bays[i].position + Vector3{0, 1, -3.5f};
        EXPECT_FALSE(physics.raycast(from, to - from, hit, (to - from).magnitude()))
            << "blocked by " << hit.collider->object().name();
    }
    RaycastHit floor;
    ASSERT_TRUE(physics.raycast(g.characterStart + Vector3{0, 2, 0}, Vector3::down(), floor, 5));
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 45 * kDeg2Rad;
        RaycastHit wall;
        EXPECT_TRUE(physics.raycast(g.characterStart + Vector3{0, 1, 0},
                                    {std::sin(a), 0, std::cos(a)}, wall, 60))
            << "the hall is open towards " << k * 45 << " degrees";
    }
}

class StageTest : public ::testing::TestWithParam<int> {};

TEST_P(StageTest, SpotAnglesPointTheSpotAtEachStand) {
    Runtime rt;
    content::StagePlaces st;
    {
        Runtime::ActivationBatch batch(rt);
        st = content::buildCharacterStage(rt.activeScene(), GetParam());
    }
    ASSERT_EQ(st.stands.size(), static_cast<std::size_t>(GetParam()));
    ASSERT_EQ(st.spotAngleValues.size(), st.stands.size());
    SceneObject* spot = rt.activeScene().root("Spot");
    ASSERT_NE(spot, nullptr);
    for (std::size_t i = 0; i < st.stands.size(); ++i) {
        // What the selection screen does: keep the spot's x and z, set its yaw.
        const Vector3 e = spot->transform().eulerAngles();
        spot->transform().setEulerAngles({e.x, st.spotAngleValues[i], e.z});
        Vector3 fwd = spot->transform().find("Aim")->forward(); // the lamp's aim
        EXPECT_GT(st.spotAngleValues[i], 0.0f) << "clear of the 0/360 seam";
        EXPECT_LT(st.spotAngleValues[i], 360.0f) << "clear of the 0/360 seam";
        Vector3 toStand = st.stands[i] - spot->transform().position();
        fwd.y = toStand.y = 0;
        EXPECT_LT(Vector3::angle(fwd, toStand), 2.0f) << "stand " << i;
        if (i > 0) { // turning between neighbours never goes the long way round
            EXPECT_LT(std::abs(st.spotAngleValues[i] - st.spotAngleValues[i - 1]), 90.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, StageTest, ::testing::Values(1, 3, 6));

} // namespace
