// The birds: a small low-poly bird (body, head, beak, tail and two hinged wings) with its
// four animations, each on a BezierSpline path from its perch over the road and back.
#include "content/worlds/Ambience.h"

#include "content/worlds/MeshBuilder.h"
#include "content/worlds/WorldKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/BezierSpline.h"
#include "game/world/BirdsAnims.h"
#include "game/world/SplineWalker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

constexpr int kBirds = 6;
constexpr float kFlightSpeed = 11; // metres a second along the path, roughly

struct BirdKit {
    MeshPtr body, leftWing, rightWing;
    MaterialPtr material;
    std::shared_ptr<AnimatorController> controller;
};

/// One wing pose per key: the hinge's roll (up is positive) and how far it folds back.
Quaternion wing(float side, float liftDeg, float foldDeg = 0) {
    return Quaternion::euler(0, side * foldDeg, side * liftDeg);
}

std::shared_ptr<AnimationClip> wingClip(const char* name, float seconds,
                                        std::initializer_list<std::array<float, 3>> keys) {
    // keys: time, lift, fold
    auto clip = std::make_shared<AnimationClip>(name, seconds, true);
    for (const auto& k : keys) {
        clip->addRotationKey("LeftWing", k[0], wing(-1, k[1], k[2]));
        clip->addRotationKey("RightWing", k[0], wing(1, k[1], k[2]));
    }
    return clip;
}

std::shared_ptr<AnimatorController> birdController() {
    auto c = std::make_shared<AnimatorController>("Bird");
    for (const char* p : {"Idle", "Fly", "TakeOff", "Glide"})
        c->addBool(p, false);
    // Wings folded along the body, with a little shuffle now and then.
    c->addState("Idle", wingClip("Idle", 2.0f,
                                 {{0, -20, 70}, {1.6f, -20, 70}, {1.8f, -5, 60}, {2.0f, -20, 70}}));
    c->addState("Fly", wingClip("Fly", 0.42f, {{0, 40, 0}, {0.21f, -35, 10}, {0.42f, 40, 0}}));
    c->addState("Glide", wingClip("Glide", 1.2f, {{0, 8, 0}, {0.6f, 4, 3}, {1.2f, 8, 0}}));
    // Short, deep beats: the bird brakes and drops onto its perch (and leaves it).
    c->addState("TakeOff",
                wingClip("TakeOff", 0.26f, {{0, 65, 15}, {0.13f, -45, 25}, {0.26f, 65, 15}}));
    c->setDefaultState("Fly");
    using engine::ConditionMode;
    c->addTransition({.to = "Idle", .conditions = {{"Idle", ConditionMode::If}}, .duration = 0.2f});
    c->addTransition({.to = "Fly",
                      .conditions = {{"Fly", ConditionMode::If}, {"Idle", ConditionMode::IfNot}},
                      .duration = 0.15f});
    c->addTransition({.to = "Glide",
                      .conditions = {{"Glide", ConditionMode::If},
                                     {"Fly", ConditionMode::IfNot},
                                     {"Idle", ConditionMode::IfNot}},
                      .duration = 0.25f});
    c->addTransition({.to = "TakeOff",
                      .conditions = {{"TakeOff", ConditionMode::If},
                                     {"Glide", ConditionMode::IfNot},
                                     {"Fly", ConditionMode::IfNot},
                                     {"Idle", ConditionMode::IfNot}},
                      .duration = 0.1f});
    return c;
}

BirdKit& birdKit(Runtime& rt) {
    if (auto kit = rt.resources().load<BirdKit>("Birds/Kit"))
        return *kit;
    auto kit = std::make_shared<BirdKit>();
    const Color feathers{0.16f, 0.15f, 0.17f, 1}, belly{0.42f, 0.4f, 0.38f, 1},
        beak{0.95f, 0.65f, 0.15f, 1};
    // Facing +z, 0.6 long; the wings hinge at the shoulders (x = +-0.1).
    MeshBuilder body("BirdBody");
    body.box(Vector3{0, 0, 0.02f}, {0.2f, 0.17f, 0.42f}, Quaternion::identity(), feathers);
    body.box(Vector3{0, -0.04f, 0.04f}, {0.16f, 0.08f, 0.3f}, Quaternion::identity(), belly);
    body.box(Vector3{0, 0.07f, 0.26f}, {0.14f, 0.13f, 0.14f}, Quaternion::identity(), feathers);
    body.box(Vector3{0, 0.05f, 0.37f}, {0.05f, 0.04f, 0.1f}, Quaternion::identity(), beak);
    body.box(Vector3{0, 0.01f, -0.27f}, {0.2f, 0.03f, 0.2f}, Quaternion::euler(-8, 0, 0), feathers);
    kit->body = body.finish();
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder w(side < 0 ? "BirdWingLeft" : "BirdWingRight");
        w.box(Vector3{side * 0.22f, 0, 0}, {0.44f, 0.025f, 0.24f}, Quaternion::identity(),
              feathers);
        w.box(Vector3{side * 0.5f, 0, -0.03f}, {0.16f, 0.02f, 0.17f}, Quaternion::identity(),
              feathers);
        (side < 0 ? kit->leftWing : kit->rightWing) = w.finish();
    }
    kit->material = litMaterial("Bird");
    kit->controller = birdController();
    rt.resources().add<BirdKit>("Birds/Kit", kit);
    return *kit;
}

/// Out from the perch, across the road at `over` (a point in the air above it) and back:
/// two segments, smooth where they meet.
std::vector<Vector3> pathFrom(Vector3 perch, Vector3 over, float crossing) {
    Vector3 out = over - perch;
    out.y = 0;
    const Vector3 dir = out.magnitude() > 1e-3f ? out.normalized() : Vector3{0, 0, 1};
    const Vector3 across{dir.z * crossing, 0, -dir.x * crossing};
    return {perch,
            perch + Vector3{0, 4, 0} + dir * 5,
            over - across - dir * 6,
            over,
            over + across + dir * 6,
            perch + Vector3{0, 5, 0} + (over + across - perch) * 0.25f,
            perch};
}

float lengthOf(const std::vector<Vector3>& p) {
    float l = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        l += Vector3::distance(p[i], p[i + 1]);
    return l * 0.85f; // the curve cuts inside its control polygon
}

} // namespace

SceneObject& addBird(Scene& scene, const std::string& name, std::vector<Vector3> path,
                     float restSeconds) {
    Runtime& rt = scene.runtime();
    BirdKit& kit = birdKit(rt);
    SceneObject& pathObj = scene.create(name + "Path");
    auto& spline = pathObj.addComponent<game::BezierSpline>();
    spline.points = std::move(path);
    spline.modes.assign(static_cast<std::size_t>(spline.CurveCount() + 1),
                        game::BezierControlPointMode::Mirrored);

    Runtime::ActivationBatch batch(rt);
    SceneObject& bird = scene.create(name);
    bird.transform().setPosition(spline.points.empty() ? Vector3{} : spline.points.front());
    bird.transform().setLocalScale({1.3f, 1.3f, 1.3f});
    bird.addComponent<MeshRenderer>(kit.body, kit.material);
    for (bool left : {true, false}) {
        SceneObject& w = bird.createChild(left ? "LeftWing" : "RightWing");
        w.transform().setLocalPosition({left ? -0.1f : 0.1f, 0.03f, 0.04f});
        w.addComponent<MeshRenderer>(left ? kit.leftWing : kit.rightWing, kit.material);
    }
    auto& animator = bird.addComponent<Animator>();
    animator.setController(kit.controller);
    auto& walker = bird.addComponent<game::SplineWalker>();
    walker.spline = &spline;
    walker.duration = std::clamp(lengthOf(spline.points) / kFlightSpeed, 9.0f, 22.0f);
    walker.lookForward = true;
    walker.isStop = true;
    walker.mode = game::SplineWalkerMode::Loop;
    auto& anims = bird.addComponent<game::BirdsAnims>();
    anims.splineWalker = &walker;
    anims.againFlyingTime = restSeconds;
    return bird;
}

void addBirdFlock(Scene& scene, const WorldPlaces& places) {
    // The road ahead of the start, where the follow camera looks first.
    const Vector3 road = places.spawnPosition + Vector3{0, 0, 30};
    std::vector<Vector3> perches = places.birdPerches;
    std::sort(perches.begin(), perches.end(), [&](Vector3 a, Vector3 b) {
        return Vector3::distance(a, road) < Vector3::distance(b, road);
    });
    if (perches.empty()) // a tree line by the road will do
        perches.push_back(road + Vector3{-18, 9, 10});
    perches.resize(std::min<std::size_t>(perches.size(), 3));

    for (int i = 0; i < kBirds; ++i) {
        const float f = static_cast<float>(i);
        // Two birds to a perch, side by side.
        const Vector3 perch =
            perches[static_cast<std::size_t>(i) % perches.size()] +
            Vector3{(i / static_cast<int>(perches.size())) % 2 ? 0.9f : -0.9f, 0, 0};
        const Vector3 over =
            road + Vector3{-8 + 3.2f * f, 7.5f + 1.1f * static_cast<float>(i % 3), -6 + 4.5f * f};
        std::vector<Vector3> points = pathFrom(perch, over, 10 + 2 * static_cast<float>(i % 2));

        SceneObject& bird = addBird(scene, "Bird" + std::to_string(i + 1), std::move(points),
                                    3 + 1.5f * static_cast<float>(i % 3));
        bird.getComponent<game::SplineWalker>()->progress = 0.13f * f; // not all in step
    }
}

} // namespace content
