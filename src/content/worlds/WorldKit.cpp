/*
 * Fills a scene with the parts that map builders share and notes in WorldPlaces where the sun, the
 * water and the surf course ended up. Ramps and the course are shaped as quads in a MeshBuilder,
 * finished into a mesh and handed to addMeshObject or addMeshChild, which attach the renderer and
 * the collider. Ground heights come in through callbacks, so the terrain must be ready before
 * ramps or a course that follows it are added.
 */
#include "content/worlds/WorldKit.h"

#include "content/SceneKit.h"
#include "content/worlds/ProceduralTextures.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace content::worlds {

using namespace engine;

// Steps a linear congruential generator that wraps at 32 bits, then drops the 8 low bits, which
// repeat soonest. The remaining 24 bits fit a float exactly, and dividing by 2^24 - 1 gives 0 to 1
// with both ends possible.
float Scatter::value() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>((state_ >> 8) & 0xFFFFFF) / 16777215.0f;
}

MaterialPtr litMaterial(const std::string& name, TexturePtr texture, Color color, Vector2 tiling) {
    auto m = std::make_shared<Material>("Standard", color, name);
    m->setMainTexture(std::move(texture));
    m->setTiling(tiling);
    return m;
}

namespace {

// A null material leaves the object undrawn, for example as a bare collider. The renderer takes
// its copy of the mesh pointer first, because the collider's line moves it away.
void dress(SceneObject& o, MeshPtr mesh, MaterialPtr material, bool collide) {
    if (material)
        o.addComponent<MeshRenderer>(mesh, std::move(material));
    if (collide)
        o.addComponent<MeshCollider>().sharedMesh = std::move(mesh);
}

} // namespace

SceneObject& addMeshObject(Scene& scene, const std::string& name, MeshPtr mesh,
                           MaterialPtr material, bool collide) {
    SceneObject& o = scene.create(name);
    dress(o, std::move(mesh), std::move(material), collide);
    return o;
}

SceneObject& addMeshChild(SceneObject& parent, const std::string& name, MeshPtr mesh,
                          MaterialPtr material, bool collide) {
    SceneObject& o = parent.createChild(name);
    dress(o, std::move(mesh), std::move(material), collide);
    return o;
}

void applyLook(Scene& scene, const WorldLook& look, WorldPlaces& places) {
    RenderSettings& s = scene.runtime().service<Renderer>().settings();
    s.fog = true;
    s.fogColor = look.fogColor;
    s.fogStartDistance = look.fogStart;
    s.fogEndDistance = look.fogEnd;
    s.ambientLight = look.ambient;
    s.skyTopColor = look.skyTop;
    s.skyHorizonColor = look.skyHorizon;
    s.skyGroundColor = look.skyGround;
    SceneObject& sun = addSun(scene, look.sunEuler, look.sunColor, look.sunIntensity);
    places.sunDirection = sun.transform().forward();
    places.sunPosition = places.sunDirection * -900.0f;
}

SceneObject& addBoundaryWalls(Scene& scene, float half, float height) {
    SceneObject& o = scene.create("Boundary");
    constexpr float kThick = 4;
    // With height 120 the centre is at 40 and the wall is 160 tall, so it spans -40 to 120.
    const float y = height * 0.5f - 20;
    // The two extra thicknesses make the walls overlap at the corners and leave no gap.
    const float span = 2 * half + 2 * kThick;
    const Vector3 centres[4] = {{half + kThick * 0.5f, y, 0},
                                {-half - kThick * 0.5f, y, 0},
                                {0, y, half + kThick * 0.5f},
                                {0, y, -half - kThick * 0.5f}};
    const Vector3 sizes[4] = {{kThick, height + 40, span},
                              {kThick, height + 40, span},
                              {span, height + 40, kThick},
                              {span, height + 40, kThick}};
    for (int i = 0; i < 4; ++i) {
        auto& c = o.addComponent<BoxCollider>();
        c.center = centres[i];
        c.size = sizes[i];
    }
    return o;
}

SceneObject& addRamps(Scene& scene, const std::vector<RampDef>& ramps, const GroundFn& ground,
                      Color top, Color side) {
    MeshBuilder b("Ramps");
    const Color dark{side.r * 0.8f, side.g * 0.8f, side.b * 0.8f, 1};
    for (const RampDef& r : ramps) {
        const float yaw = r.yawDeg * kDeg2Rad, a = r.angleDeg * kDeg2Rad;
        // Heading and its right-hand side: yaw 0 gives f = +z and rt = +x.
        const Vector3 f{std::sin(yaw), 0, std::cos(yaw)}, rt{f.z, 0, -f.x};
        // The length is measured along the slope: 14 at 13 degrees covers about 13.6 of ground and
        // rises about 3.15.
        const float run = r.length * std::cos(a), rise = r.length * std::sin(a);
        const Vector3 base{r.x, ground(r.x, r.z), r.z};
        const Vector3 hw = rt * (r.width * 0.5f);
        const Vector3 far = base + f * run;
        // Takes the lowest ground among the middle of the low edge and the four corners, then goes
        // 1 deeper, so the sides still reach into the ground where it falls away.
        float low = base.y;
        for (const Vector3& p : {base - hw, base + hw, far - hw, far + hw})
            low = std::min(low, ground(p.x, p.z));
        low -= 1.0f;
        const Vector3 up{0, rise, 0};
        // Low edge at ground level, high edge `rise` above it; sides reach down below ground.
        const Vector3 tlN = base - hw, trN = base + hw, tlF = far - hw + up, trF = far + hw + up;
        auto down = [&](Vector3 p) { return Vector3{p.x, low, p.z}; };
        b.quad(tlN, trN, tlF, trF, top, {0, 0}, {1, r.length / 4});
        b.quad(down(trF), down(tlF), trF, tlF, dark); // back wall
        b.quad(down(tlF), down(tlN), tlF, tlN, side); // left side
        b.quad(down(trN), down(trF), trN, trF, side); // right side
        b.quad(down(tlN), down(trN), tlN, trN, dark); // front lip
        // Bright chevron stripes along both edges of the slope.
        const Vector3 lift{0, 0.03f, 0};
        // The stripes are half a unit wide and float 0.03 above the slope, so they do not flicker
        // against it.
        const Vector3 in = rt * 0.5f;
        b.quad(tlN + lift, tlN + in + lift, tlF + lift, tlF + in + lift, Color(1, 1, 1, 1));
        b.quad(trN - in + lift, trN + lift, trF - in + lift, trF + lift, Color(1, 1, 1, 1));
    }
    MeshPtr mesh = b.finish();
    return addMeshObject(scene, "Ramps", mesh, litMaterial("Ramp", textures::planks()), true);
}

SceneObject& addWater(Scene& scene, Vector3 centre, Vector2 size, Color color,
                      WorldPlaces& places) {
    SceneObject& o = scene.create("Water");
    o.transform().setPosition(centre);
    // One subdivision per 20 units of the longer side, from 1 to 16: a lake of 110 by 80 gets 5.
    const int sub = std::clamp(static_cast<int>(std::max(size.x, size.y) / 20), 1, 16);
    auto mat = litMaterial("Water", textures::waterRipples(), color, {size.x / 24, size.y / 24});
    o.addComponent<MeshRenderer>(primitives::plane(size, sub), mat);
    // A solid slab whose top is the surface: the car drives on it like on the shore.
    auto& c = o.addComponent<BoxCollider>();
    // Half the slab's height down, which puts its top exactly at the object's position.
    c.center = {0, -1.0f, 0};
    c.size = {size.x, 2.0f, size.y};
    places.waterPosition = centre;
    places.waterSize = size;
    return o;
}

namespace {

// Catmull-Rom spline: returns p1 at t = 0 and p2 at t = 1, while p0 and p3 only shape the
// tangents, so the course passes through its control points.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Samples the spline roughly every `step` units; the end points stand in for their absent
// neighbours. A segment omits its last point because the next one begins there, so the final
// control point is added separately. `c` must not be empty.
std::vector<Vector3> samplePath(const std::vector<Vector3>& c, float step) {
    std::vector<Vector3> out;
    const int n = static_cast<int>(c.size());
    for (int i = 0; i + 1 < n; ++i) {
        const Vector3 p0 = c[static_cast<std::size_t>(std::max(i - 1, 0))];
        const Vector3 p1 = c[static_cast<std::size_t>(i)], p2 = c[static_cast<std::size_t>(i + 1)];
        const Vector3 p3 = c[static_cast<std::size_t>(std::min(i + 2, n - 1))];
        const int steps = std::max(1, static_cast<int>(Vector3::distance(p1, p2) / step));
        for (int k = 0; k < steps; ++k)
            out.push_back(
                catmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps)));
    }
    out.push_back(c.back());
    return out;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

std::vector<Vector3> surfPath(const std::vector<Vector2>& line) {
    std::vector<Vector3> path;
    for (Vector2 p : line)
        path.push_back({p.x, 0, p.y});
    return path;
}

// Projects the point onto each segment and clamps to its ends, so past a corner the distance is to
// the corner itself. A line with fewer than two points yields 1e9, which reads as nothing near.
float distanceToLine(const std::vector<Vector2>& line, float x, float z) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vector2 a = line[i], ab = line[i + 1] - a, ap = Vector2{x, z} - a;
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab.sqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, (ap - ab * t).magnitude());
    }
    return best;
}

// Samples the path, raises it onto the surface, adds the wave profile, then sweeps deck and rails
// along the result. `pts` stays at surface height while `centre` carries the deck, and the pillars
// fill the gap between them.
SceneObject& addSurf(Scene& scene, const SurfDef& def, WorldPlaces& places) {
    SceneObject& surf = scene.create("Surf");
    SceneObject& course = surf.createChild("SurfCourse");
    std::vector<Vector3> pts = samplePath(def.path, 2.0f);
    if (def.surface)
        for (Vector3& p : pts)
            p.y = std::max(p.y, def.surface(p.x, p.z));
    const std::size_t n = pts.size();
    // Distance along the course ignores height, so raising points onto a shore does not stretch
    // the waves.
    std::vector<float> dist(n, 0);
    for (std::size_t k = 1; k < n; ++k)
        dist[k] = dist[k - 1] +
                  Vector3::distance({pts[k].x, 0, pts[k].z}, {pts[k - 1].x, 0, pts[k - 1].z});
    const float total = dist.back();
    constexpr float kEntry = 26, kExit = 26;
    const float middle = std::max(total - kEntry - kExit, 1.0f);
    // Rounds to a whole number of waves: a middle of 200 at wave length 30 gives 7 waves of about
    // 28.6.
    const float waves = std::max(1.0f, std::round(middle / def.waveLength));
    const float lambda = middle / waves; // whole waves, so the exit starts in a trough
    // Height of the deck above the path at distance s. With the default sizes it eases from 0 to
    // 1.2 over the entry, swings between 1.2 and 3.6, and eases back to 0.
    auto lift = [&](float s) {
        if (s < kEntry)
            return def.deckHeight * smooth(s / kEntry);
        if (s > total - kExit)
            return def.deckHeight * smooth((total - s) / kExit);
        return def.deckHeight +
               def.waveHeight * 0.5f * (1 - std::cos(2 * kPi * (s - kEntry) / lambda));
    };

    std::vector<Vector3> centre(n), side(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vector3 a = pts[k == 0 ? 0 : k - 1], b = pts[k + 1 < n ? k + 1 : n - 1];
        Vector3 t{b.x - a.x, 0, b.z - a.z};
        t = t.normalized();
        side[k] = {t.z, 0, -t.x};
        centre[k] = {pts[k].x, pts[k].y + lift(dist[k]), pts[k].z};
    }

    MeshBuilder deck("SurfDeck"), rails("SurfRails");
    constexpr float kRail = 0.9f, kRailWidth = 0.4f, kThick = 0.5f;
    const float hw = def.width * 0.5f;
    const Vector3 up{0, kRail, 0}, thick{0, kThick, 0};
    float v = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Edges use the side vector of their own sample, so consecutive segments share them and
        // leave no cracks.
        const Vector3 l0 = centre[k] - side[k] * hw, r0 = centre[k] + side[k] * hw;
        const Vector3 l1 = centre[k + 1] - side[k + 1] * hw, r1 = centre[k + 1] + side[k + 1] * hw;
        // Texture v advances in deck widths, which keeps the pattern's proportions along the
        // course.
        const float v1 = v + (dist[k + 1] - dist[k]) / def.width;
        deck.quad(l0, r0, l1, r1, def.deckColor, {0, v}, {1, v1});
        v = v1;
        const Vector3 il0 = l0 + side[k] * kRailWidth, il1 = l1 + side[k + 1] * kRailWidth;
        const Vector3 ir0 = r0 - side[k] * kRailWidth, ir1 = r1 - side[k + 1] * kRailWidth;
        const bool stripe = (k / 3) % 2 == 0;
        const Color rc = stripe ? def.railColor : Color(0.95f, 0.35f, 0.2f, 1);
        rails.quad(il0, il1, il0 + up, il1 + up, rc);         // left rail, inner face
        rails.quad(l0 + up, il0 + up, l1 + up, il1 + up, rc); // left rail, top
        rails.quad(ir1, ir0, ir1 + up, ir0 + up, rc);         // right rail, inner face
        rails.quad(ir0 + up, r0 + up, ir1 + up, r1 + up, rc); // right rail, top
        rails.quad(l1 - thick, l0 - thick, l1 + up, l0 + up, def.railColor * 0.85f); // outer left
        rails.quad(r0 - thick, r1 - thick, r0 + up, r1 + up, def.railColor * 0.85f); // outer right
        rails.quad(r0 - thick, l0 - thick, r1 - thick, l1 - thick, Color(0.5f, 0.55f, 0.6f, 1));
        // Pillars stand at segments 3, 10, 17 and so on, skipping spots where the deck is 0.6 or
        // less above the path.
        if (k % 7 == 3 && centre[k].y - pts[k].y > 0.6f) {
            // Starts 2 below the path and stops at the deck's underside: a lift of 1.2 gives h =
            // 3.2 and a pillar 2.7 tall.
            const float h = centre[k].y - pts[k].y + 2.0f;
            rails.box(Vector3{pts[k].x, pts[k].y - 2.0f, pts[k].z}, {0.8f, h - kThick, 0.8f}, 0,
                      Color(0.6f, 0.62f, 0.66f, 1));
        }
    }
    auto deckMat = litMaterial("SurfDeck", textures::waterRipples(), Color::white());
    addMeshChild(course, "Water", deck.finish(), deckMat, true);
    addMeshChild(course, "SurfRails", rails.finish(), litMaterial("SurfRails"), true);
    course.setActive(false);
    // The lift is 0 here, so this point is also where the deck begins.
    places.surfStart = pts.front();
    return surf;
}

} // namespace content::worlds
