// Solid props stop a car: every kind of trunk, post and bench stands in the physics world
// where it stands in the picture, so a car driving into it at bumper height hits it.
#include "content/worlds/Props.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace engine;
using namespace content::worlds;

struct PropCase {
    const char* name;
    std::function<void(MeshBuilder&, MeshBuilder&, Vector3, props::Solids&)> place;
    float radius; // about how far from its base line the prop's side is
};

void PrintTo(const PropCase& c, std::ostream* os) {
    *os << c.name;
}

const Color kGreen{0.3f, 0.6f, 0.2f, 1};

const PropCase kProps[] = {
    {"pine",
     [](auto& l, auto& t, Vector3 b, auto& s) { props::pine(l, t, b, 10, kGreen, false, 0, &s); },
     0.4f},
    {"leafy", [](auto& l, auto& t, Vector3 b, auto& s) { props::leafy(l, t, b, 8, kGreen, 3, &s); },
     0.5f},
    {"palm", [](auto& l, auto& t, Vector3 b, auto& s) { props::palm(l, t, b, 7, 0, &s); }, 0.3f},
    {"cactus", [](auto& l, auto&, Vector3 b, auto& s) { props::cactus(l, b, 3, 1, &s); }, 0.3f},
    {"street lamp", [](auto& l, auto&, Vector3 b, auto& s) { props::streetLamp(l, b, 0, &s); },
     0.12f},
    {"bench", [](auto& l, auto&, Vector3 b, auto& s) { props::bench(l, b, 0, &s); }, 0.25f},
};

class PropCollider : public ::testing::TestWithParam<PropCase> {};

TEST_P(PropCollider, AHeadOnRayAtBumperHeightHitsItAtItsSide) {
    Runtime rt;
    SceneObject& holder = rt.createObject("PropColliders");
    props::Solids solids(holder);
    MeshBuilder a("A"), b("B");
    GetParam().place(a, b, {0, 0, 0}, solids);
    rt.step(1.0f / 60);
    RaycastHit hit;
    ASSERT_TRUE(rt.service<PhysicsWorld>().raycast({0, 0.5f, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(&hit.collider->object(), &holder);
    EXPECT_NEAR(hit.distance, 5 - GetParam().radius, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Props, PropCollider, ::testing::ValuesIn(kProps), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ')
            c = '_';
    return n;
});

} // namespace
