/*
 * Models scenery from simple shapes and gives it simple box colliders. The basic functions draw
 * into builders supplied by the caller, so many props can share a mesh, and add a collider only
 * when given a Solids. The loose variants run the same drawing code about the origin of a new
 * scene object, then give that object the mesh, a collider and a rigid body. Sizes mostly scale
 * with the height passed in, and variation comes from the seed or yaw, so equal arguments give
 * equal props.
 */
#include "content/worlds/Props.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <functional>
#include <string>

namespace content::worlds::props {

using namespace engine;

namespace {

constexpr float kLampPostMass = 90; // kilograms
constexpr float kBenchMass = 60;
constexpr float kCactusMass = 80;

Color shade(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}

// A horizontal offset in the direction of a yaw: 0 degrees points along +z and 90 along +x, so
// along(90, 2) is (2, 0, 0).
Vector3 along(float yawDeg, float distance) {
    const float a = yawDeg * kDeg2Rad;
    return {std::sin(a) * distance, 0, std::cos(a) * distance};
}

/// One piece that gives way: `build` draws it about the origin and asks for its collider.
SceneObject& loose(Scene& scene, const std::string& name, Vector3 base, MaterialPtr material,
                   float mass, const std::function<void(MeshBuilder&, Solids&)>& build) {
    SceneObject& o = scene.create(name);
    o.transform().setPosition(base);
    MeshBuilder mesh(name);
    Solids solids(o);
    // Has to run before the mesh is finished and before the collider is looked up below, since it
    // creates the content of both. It draws about the origin because the object already carries
    // the position.
    build(mesh, solids);
    o.addComponent<MeshRenderer>(mesh.finish(), std::move(material));
    auto& body = o.addComponent<Rigidbody>();
    body.mass = mass;
    body.angularDrag = 0.3f;
    body.startAsleep = true;
    // Balanced on its collider's middle, so a tall post topples about its foot.
    if (auto* box = o.getComponent<BoxCollider>())
        body.centerOfMass = box->center;
    return o;
}

} // namespace

// Takes the middle of the bottom face and lifts the centre by half the height. There is no yaw, so
// the box stays square to the holder's axes.
void Solids::upright(Vector3 base, float width, float depth, float height) {
    auto& box = holder_->addComponent<BoxCollider>();
    box.center = base + Vector3{0, height * 0.5f, 0};
    box.size = {width, height, depth};
}

void pine(MeshBuilder& leaves, MeshBuilder& trunks, Vector3 base, float height, Color green,
          bool snow, float yawDeg, Solids* solids) {
    // For a height of 10 the trunk measure is 2.8, and the collider is 0.8 wide and 5.8 high: it
    // covers the trunk and lower core but not the spread of the branches.
    const float trunkH = height * 0.28f;
    if (solids)
        solids->upright(base, height * 0.08f, height * 0.08f, trunkH + height * 0.3f);
    // Starts 0.3 below the base so that no gap shows on sloping ground; the added 0.6 also carries
    // the top 0.3 past trunkH, into the lowest layer.
    trunks.cone(base - Vector3{0, 0.3f, 0}, height * 0.045f, height * 0.03f, trunkH + 0.6f, 5,
                Color::white(), yawDeg);
    const Color white{0.95f, 0.97f, 1.0f, 1};
    for (int i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i) / 3.0f;
        // At height 10 the three layers start at about 2.24, 4.07 and 5.91, with radii 3, 2.2 and
        // 1.4 and heights 4.2, 3.6 and 3. Each starts below the tip of the one before, so the
        // crown has no gaps.
        const float y = trunkH * 0.8f + t * height * 0.55f;
        const float r = height * (0.3f - 0.08f * static_cast<float>(i));
        const float h = height * (0.42f - 0.06f * static_cast<float>(i));
        const Color c = shade(green, 0.85f + 0.12f * static_cast<float>(i));
        leaves.cone(base + Vector3{0, y, 0}, r, 0, h, 7, c, yawDeg + 20.0f * static_cast<float>(i));
        // At 45 percent of its height the layer has narrowed to 0.55 r. The cap starts there at
        // 0.58 r and ends at 1.02 h, so it lies just outside the green instead of flickering
        // against it.
        if (snow) // a white cap on the upper part of each layer
            leaves.cone(base + Vector3{0, y + h * 0.45f, 0}, r * 0.58f, 0, h * 0.57f, 7, white,
                        yawDeg + 20.0f * static_cast<float>(i));
    }
}

void leafy(MeshBuilder& leaves, MeshBuilder& trunks, Vector3 base, float height, Color green,
           unsigned seed, Solids* solids) {
    if (solids)
        solids->upright(base, height * 0.1f, height * 0.1f, height * 0.6f);
    trunks.cone(base - Vector3{0, 0.3f, 0}, height * 0.06f, height * 0.04f, height * 0.6f, 6,
                Color::white(), static_cast<float>(seed % 60));
    // At height 10 this is 3.4, making the main clump about 7.5 wide. Its underside hangs below
    // the trunk's top, which hides the join.
    const float r = height * 0.34f;
    leaves.rock(base + Vector3{0, height * 0.68f, 0}, {r * 2.2f, r * 1.9f, r * 2.2f}, green, seed,
                6, 3);
    leaves.rock(base + Vector3{r * 0.5f, height * 0.55f, r * 0.3f}, {r * 1.4f, r * 1.2f, r * 1.4f},
                shade(green, 0.9f), seed + 7, 6, 3);
    // Odd seeds get a third clump; the seed offsets give each clump a different shape.
    if (seed % 2)
        leaves.rock(base + Vector3{-r * 0.45f, height * 0.58f, -r * 0.35f},
                    {r * 1.3f, r * 1.1f, r * 1.3f}, shade(green, 1.08f), seed + 13, 6, 3);
}

void palm(MeshBuilder& leaves, MeshBuilder& trunks, Vector3 base, float height, float yawDeg,
          Solids* solids) {
    if (solids) // the lower trunk, before it leans away
        solids->upright(base, 0.6f, 0.6f, height * 0.5f);
    // The trunk leans and curves: five frustums, each shifted a little further.
    constexpr int kSegments = 5;
    const float seg = height / kSegments;
    Vector3 p = base - Vector3{0, 0.3f, 0};
    for (int i = 0; i < kSegments; ++i) {
        const float r0 = 0.32f - 0.035f * static_cast<float>(i);
        // Each frustum is 0.15 longer than its step, so it runs into the next one and covers the
        // sideways shift between them.
        trunks.cone(p, r0, r0 * 0.85f, seg + 0.15f, 6,
                    shade(Color::white(), 0.9f + 0.05f * (i % 2)), yawDeg);
        // The shifts grow from 0.12 to 0.6 and add up to 1.8 at the crown, which makes the trunk
        // curve instead of tilting evenly.
        const float lean = 0.12f * static_cast<float>(i + 1);
        p = p + Vector3{0, seg, 0} + along(yawDeg, lean);
    }
    const Vector3 top = p;
    const Color frond{0.25f, 0.55f, 0.18f, 1};
    for (int k = 0; k < 7; ++k) {
        const float dir = yawDeg + static_cast<float>(k) * (360.0f / 7) + 10;
        const Vector3 mid = top + along(dir, 1.8f) + Vector3{0, 0.35f, 0};
        const Vector3 tip = top + along(dir, 3.4f) - Vector3{0, 1.1f, 0};
        const Vector3 w = along(dir + 90, 0.55f);
        const Color c = shade(frond, 0.85f + 0.05f * static_cast<float>(k % 3));
        // Two-sided so the frond shows from above and below.
        leaves.quad(top - w * 0.3f, top + w * 0.3f, mid - w, mid + w, c);
        // The same corners with left and right swapped: this reverses the winding and turns the
        // normal over. The underside is a little darker.
        leaves.quad(top + w * 0.3f, top - w * 0.3f, mid + w, mid - w, shade(c, 0.8f));
        leaves.triangle(mid - w, tip, mid + w, c);
        leaves.triangle(mid + w, tip, mid - w, shade(c, 0.8f));
    }
    leaves.rock(top + Vector3{0, -0.2f, 0}, {0.9f, 0.6f, 0.9f}, Color(0.45f, 0.3f, 0.15f, 1), 5);
}

void cactus(MeshBuilder& b, Vector3 base, float height, unsigned seed, Solids* solids) {
    const Color green{0.3f, 0.55f, 0.28f, 1};
    const float r = height * 0.09f;
    // Covers the trunk only; the arms have no collider.
    if (solids)
        solids->upright(base, 2 * r, 2 * r, height);
    b.cone(base - Vector3{0, 0.2f, 0}, r, r * 0.85f, height, 8, green);
    b.cone(base + Vector3{0, height - 0.05f, 0}, r * 0.85f, 0, r * 1.2f, 8, green);
    const int arms = 1 + static_cast<int>(seed % 2);
    for (int i = 0; i < arms; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        const float yaw = static_cast<float>(seed % 90) + (i == 0 ? 0.0f : 180.0f);
        // Picks 0.35, 0.425 or 0.5 of the height from the seed: seed 4 and height 4 give 4 % 3 =
        // 1, so the arm sits at 1.7.
        const float y = height * (0.35f + 0.15f * static_cast<float>((seed + i) % 3) / 2.0f);
        const Vector3 out = along(yaw + 90, r * 2.6f) * side;
        // Centred halfway along out and as long as out, so it reaches from the trunk's axis to the
        // foot of the upright part.
        b.box(base + Vector3{0, y, 0} + out * 0.5f, Vector3{r * 1.4f, r * 1.4f, r * 2.6f},
              Quaternion::euler(0, yaw + 90, 0), green);
        b.cone(base + Vector3{0, y, 0} + out, r * 0.7f, r * 0.6f, height * 0.35f, 7, green);
        b.cone(base + Vector3{0, y + height * 0.35f - 0.02f, 0} + out, r * 0.6f, 0, r, 7, green);
    }
}

Vector3 streetLamp(MeshBuilder& b, Vector3 base, float yawDeg, Solids* solids) {
    const Color pole{0.25f, 0.27f, 0.3f, 1};
    if (solids)
        solids->upright(base, 0.25f, 0.25f, 6.0f);
    b.cone(base, 0.12f, 0.08f, 6.0f, 6, pole);
    // The arm is 1.5 long around a point 0.7 out, so it begins 0.05 behind the pole's axis and
    // ends above the head.
    b.box(base + Vector3{0, 6.0f, 0} + along(yawDeg, 0.7f), {0.12f, 0.12f, 1.5f},
          Quaternion::euler(0, yawDeg, 0), pole);
    const Vector3 head = base + Vector3{0, 5.85f, 0} + along(yawDeg, 1.4f);
    b.box(head, {0.5f, 0.18f, 0.7f}, Quaternion::euler(0, yawDeg, 0), Color(1.0f, 0.95f, 0.7f, 1));
    // The head is 0.18 high, so 0.1 below its centre is just under its lower face. Yaw 90 returns
    // base + (1.4, 5.75, 0).
    return head - Vector3{0, 0.1f, 0};
}

void bench(MeshBuilder& b, Vector3 base, float yawDeg, Solids* solids) {
    const Quaternion q = Quaternion::euler(0, yawDeg, 0);
    if (solids) { // benches stand square to the paths: along x or along z
        // The collider cannot turn, so its long side is chosen instead: yaw 0 or 180 puts 1.8
        // along x, and 90 or 270 along z. The height of 1.0 matches the top of the backrest.
        const bool acrossX = std::abs(std::sin(yawDeg * kDeg2Rad)) < 0.5f;
        solids->upright(base, acrossX ? 1.8f : 0.5f, acrossX ? 0.5f : 1.8f, 1.0f);
    }
    const Color wood{0.6f, 0.4f, 0.22f, 1}, iron{0.2f, 0.2f, 0.22f, 1};
    b.box(base + Vector3{0, 0.45f, 0}, {1.8f, 0.08f, 0.5f}, q, wood);
    b.box(base + Vector3{0, 0.8f, 0} + q * Vector3{0, 0, -0.25f}, {1.8f, 0.4f, 0.06f}, q, wood);
    for (float s : {-0.8f, 0.8f})
        b.box(base + q * Vector3{s, 0.22f, 0}, {0.08f, 0.45f, 0.5f}, q, iron);
}

SceneObject& looseStreetLamp(Scene& scene, Vector3 base, float yawDeg, MaterialPtr material,
                             Vector3* head) {
    Vector3 h;
    // The drawing callback runs inside loose, so h is already set when it is read below.
    SceneObject& o = loose(scene, "StreetLamp", base, std::move(material), kLampPostMass,
                           [&](MeshBuilder& b, Solids& s) { h = streetLamp(b, {}, yawDeg, &s); });
    // The lamp was drawn about the origin and its object is only moved, not turned, so adding base
    // gives the position in the scene. Callers may pass null.
    if (head)
        *head = base + h;
    return o;
}

SceneObject& looseBench(Scene& scene, Vector3 base, float yawDeg, MaterialPtr material) {
    SceneObject& o = loose(scene, "Bench", base, std::move(material), kBenchMass,
                           [&](MeshBuilder& b, Solids& s) { bench(b, {}, yawDeg, &s); });
    // Heavy iron feet: a bumper hits it above its balance point and tips it over, instead of
    // shoving it down the road ahead of the car.
    o.getComponent<Rigidbody>()->centerOfMass = {0, 0.15f, 0};
    return o;
}

SceneObject& looseCactus(Scene& scene, Vector3 base, float height, unsigned seed,
                         MaterialPtr material) {
    // The mass stays the same for every height, while the mesh and the collider grow with it.
    return loose(scene, "Cactus", base, std::move(material), kCactusMass,
                 [&](MeshBuilder& b, Solids& s) { cactus(b, {}, height, seed, &s); });
}

} // namespace content::worlds::props
