/*
 * Builds the meshes that go with a car body: wheels, trim, lamps, window panes and steering wheel.
 * Trim is a list of coloured boxes merged into one mesh; the others are put together from
 * triangles through tri, quad and flatQuad, which see to the winding. Trim and lamps take their
 * places from the CarDesign and the body's layout, so they follow a changed hull. Colours are
 * stored per vertex. The helpers only append to the arrays, so each triangle-based builder calls
 * apply once when it is done.
 */
#include "content/cars/CarParts.h"

#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

namespace content {

using engine::Color;
using engine::Matrix4;
using engine::Mesh;
using engine::MeshPtr;
using engine::Quaternion;
using engine::Vector3;
namespace prim = engine::primitives;

namespace {

constexpr float kPi = 3.14159265f;

// Appends one triangle turned so that it faces `outward` (clockwise seen from there).
void tri(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc, Color col,
         Vector3 outward) {
    // The cross product must point along `outward`. For a = (0,0,0), b = (1,0,0), c = (0,1,0) it
    // is +z, so with `outward` at -z, b and c trade places. Their normals move with them, or
    // smooth shading would use the wrong ones. Callers may therefore list corners in either
    // direction.
    if (Vector3::dot(Vector3::cross(b - a, c - a), outward) < 0) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    // The index is taken before the insert, so it is that of the first new vertex. Triangles share
    // no vertices, which lets neighbouring faces keep their own normals and colours.
    const auto i = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {na, nb, nc});
    // One fixed texture point for all three corners, so the look comes from the vertex colour and
    // not from a texture's pattern.
    m.uvs.insert(m.uvs.end(), 3, engine::Vector2{0.5f, 0.5f});
    m.colors.insert(m.colors.end(), 3, col);
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
}

void quad(Mesh& m, const std::array<Vector3, 4>& p, const std::array<Vector3, 4>& n, Color col,
          Vector3 outward) {
    // Corners must go round the outline, since the split runs from p[0] to p[2]; a crosswise order
    // would fold the quad. Each half gets its winding on its own.
    tri(m, p[0], p[1], p[2], n[0], n[1], n[2], col, outward);
    tri(m, p[0], p[2], p[3], n[0], n[2], n[3], col, outward);
}

void flatQuad(Mesh& m, const std::array<Vector3, 4>& p, Vector3 outward, Color col) {
    const Vector3 n = outward.normalized();
    quad(m, p, {n, n, n, n}, col, n);
}

// A coloured box placed in car space (optionally turned about its centre).
struct Block {
    Vector3 centre, size;
    Color color;
    Vector3 euler{};
};

MeshPtr blocks(const std::vector<Block>& list, const std::string& name) {
    // Owns the boxes until combine has read them, because the parts hold only raw pointers.
    std::vector<MeshPtr> keep;
    std::vector<prim::MeshPart> parts;
    for (const Block& b : list) {
        MeshPtr box = prim::box(b.size);
        prim::setVertexColor(*box, b.color);
        keep.push_back(box);
        // The size is already in the box, so the scale stays 1 and the matrix only turns and moves
        // it.
        parts.push_back({box.get(), Matrix4::trs(b.centre, Quaternion::euler(b.euler), {1, 1, 1})});
    }
    return prim::combine(parts, name);
}

} // namespace

MeshPtr makeWheelMesh(float r, float w, Color rim, float side) {
    auto m = std::make_shared<Mesh>("Wheel");
    // The spoke pattern repeats every four segments, so 20 segments give five spokes. Keep the
    // count a multiple of four, or the pattern breaks where the circle closes.
    constexpr int kSegments = 20;
    const Color tyre(0.07f, 0.07f, 0.075f), wall(0.12f, 0.12f, 0.125f), hub(0.35f, 0.35f, 0.37f);
    const Color spokeDark = Color(rim.r * 0.45f, rim.g * 0.45f, rim.b * 0.45f);
    // The axle runs along x through the origin. `side` must be 1 or -1: it picks the x direction
    // the rim face looks in and also scales the offsets. For r = 0.30 and w = 0.22 the sidewalls
    // are at x = 0.11 and -0.11 and the rim radius is 0.192.
    const float hw = w * 0.5f, rRim = r * 0.64f, xo = side * hw, xi = -side * hw;
    const float xDisc = side * (hw - 0.025f); // the rim face sits a little inside the tyre
    auto ring = [](float x, float rad, float a) {
        return Vector3(x, rad * std::cos(a), rad * std::sin(a));
    };
    const Vector3 out{side, 0, 0};
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
        // Normals point straight out at each segment's two ends. The next segment starts with the
        // same normal, so the tread looks round, while `mid` only decides which way the faces
        // turn.
        const Vector3 n0{0, std::cos(a0), std::sin(a0)}, n1{0, std::cos(a1), std::sin(a1)};
        const Vector3 mid = (n0 + n1).normalized();
        // tread (smooth round the tyre)
        quad(*m, {ring(xi, r, a0), ring(xo, r, a0), ring(xo, r, a1), ring(xi, r, a1)},
             {n0, n0, n1, n1}, tyre, mid);
        // sidewalls, outer and inner
        flatQuad(*m, {ring(xo, r, a0), ring(xo, rRim, a0), ring(xo, rRim, a1), ring(xo, r, a1)},
                 out, wall);
        flatQuad(*m, {ring(xi, r, a0), ring(xi, rRim, a0), ring(xi, rRim, a1), ring(xi, r, a1)},
                 -out, wall);
        // rim lip down to the recessed face (facing the axle)
        quad(*m,
             {ring(xo, rRim, a0), ring(xDisc, rRim, a0), ring(xDisc, rRim, a1), ring(xo, rRim, a1)},
             {-n0, -n0, -n1, -n1}, rim, -mid);
        // rim face: five spokes (every other pair of segments is lighter) round a hub
        const bool spoke = (i / 2) % 2 == 0;
        // The face starts at the hub's radius, leaving the middle to the hub disc. That disc
        // stands 1.2 cm proud of the face but still inside the tyre: 0.097 against 0.11 for the
        // wheel above.
        const Vector3 c0 = ring(xDisc, r * 0.18f, a0), c1 = ring(xDisc, r * 0.18f, a1);
        flatQuad(*m, {c0, ring(xDisc, rRim, a0), ring(xDisc, rRim, a1), c1}, out,
                 spoke ? rim : spokeDark);
        const Vector3 hubCentre{xDisc + side * 0.012f, 0, 0};
        tri(*m, hubCentre, ring(xDisc + side * 0.012f, r * 0.18f, a0),
            ring(xDisc + side * 0.012f, r * 0.18f, a1), out, out, out, hub, out);
        // inner face, dark
        tri(*m, Vector3(xi, 0, 0), ring(xi, rRim, a0), ring(xi, rRim, a1), -out, -out, -out,
            Color(0.05f, 0.05f, 0.05f), -out);
    }
    m->apply();
    return m;
}

MeshPtr makeTrimMesh(const CarDesign& s, const CarBody& body) {
    const BodyLayout& l = body.layout;
    const float hw = s.width * 0.5f;
    // The pickup alone gets light bumpers and a wider, lighter grille.
    const bool chrome = s.model == CarModel::Pickup;
    const Color bumper = chrome ? Color(0.62f, 0.63f, 0.66f) : Color(0.11f, 0.11f, 0.12f);
    const Color black(0.05f, 0.05f, 0.055f), plate(0.92f, 0.92f, 0.86f);
    std::vector<Block> b;
    // bumpers, a little wider than the body and standing proud of nose and tail
    const float fy = l.frontFaceLow - 0.005f, by = l.backFaceLow - 0.005f;
    // The box is 0.16 deep and centred 0.03 ahead of the nose, so it reaches 0.11 out and 0.05
    // into the body, which leaves no gap behind it.
    b.push_back({{0, fy, l.frontZ + 0.03f}, {s.width + 0.05f, 0.15f, 0.16f}, bumper});
    b.push_back({{0, by, l.rearZ - 0.03f}, {s.width + 0.05f, 0.15f, 0.16f}, bumper});
    // number plates on the bumpers
    b.push_back({{0, fy + 0.005f, l.frontZ + 0.115f}, {0.46f, 0.11f, 0.012f}, plate});
    // The plate spans 0.109 to 0.121 beyond the tail. Its inner millimetre is sunk into the
    // bumper, which ends at 0.11, so the two faces do not lie in one plane.
    b.push_back({{0, by + 0.005f, l.rearZ - 0.115f}, {0.46f, 0.11f, 0.012f}, plate});
    // grille between the head lamps
    const float gLow = l.frontFaceLow + 0.08f, gHigh = l.frontFaceHigh - 0.035f;
    // Half of this must stay short of the lamps' inner edge, hw - 0.36. On the pickup that is
    // 0.528 against 0.60.
    const float gWidth = chrome ? s.width * 0.55f : s.width * 0.46f;
    b.push_back({{0, 0.5f * (gLow + gHigh), l.frontZ + 0.006f},
                 {gWidth, gHigh - gLow, 0.02f},
                 chrome ? Color(0.2f, 0.2f, 0.21f) : black});
    // door mirrors by the windscreen pillars
    const float my = s.cabin.baseY + 0.1f, mz = s.cabin.baseFrontZ - 0.14f;
    // The centre is half the mirror's width outside the hull, so its inner end just touches the
    // side.
    b.push_back({{hw + 0.07f, my, mz}, {0.14f, 0.10f, 0.06f}, black});
    b.push_back({{-hw - 0.07f, my, mz}, {0.14f, 0.10f, 0.06f}, black});
    // exhaust
    b.push_back({{hw - 0.38f, s.sillY + 0.03f, l.rearZ + 0.02f}, {0.08f, 0.08f, 0.24f}, black});
    switch (s.model) {
    case CarModel::Rally: {
        // roof spoiler on two posts, a roof scoop and a lamp pod on the nose
        const float sy = s.cabin.roofY + 0.06f, sz = s.cabin.roofRearZ - 0.04f;
        // With the rally's roof half width of 0.64 the wing is 1.34 wide. It is the only block
        // that is turned.
        b.push_back(
            {{0, sy, sz}, {s.cabin.roofHalfWidth * 2 + 0.06f, 0.03f, 0.3f}, black, {-8, 0, 0}});
        // Each post reaches from 0.01 below the roof line up to the wing's centre, so both ends
        // are buried.
        for (float x : {-0.45f, 0.45f})
            b.push_back({{x, sy - 0.035f, sz + 0.05f}, {0.03f, 0.07f, 0.08f}, black});
        b.push_back({{0, s.cabin.roofY + 0.04f, s.cabin.roofFrontZ - 0.32f},
                     {0.46f, 0.08f, 0.34f},
                     Color(0.14f, 0.14f, 0.15f)});
        // The pod's front is at frontZ + 0.12. makeLampMesh puts the four pod lamps 1 mm ahead of
        // that and within the pod's outline, so change the two together.
        b.push_back({{0, l.frontFaceLow + 0.13f, l.frontZ + 0.09f}, {1.2f, 0.13f, 0.06f}, black});
        // mud flaps behind the wheels
        for (float x : {-s.trackHalfWidth, s.trackHalfWidth}) {
            // The flap overlaps the body by 2 cm above the sill; on the rally it spans y 0.08 to
            // 0.32.
            b.push_back({{x, s.sillY - 0.1f, s.frontAxleZ - s.wheelRadius - 0.12f},
                         {s.wheelWidth, 0.24f, 0.015f},
                         black});
            b.push_back({{x, s.sillY - 0.1f, s.rearAxleZ - s.wheelRadius - 0.12f},
                         {s.wheelWidth, 0.24f, 0.015f},
                         black});
        }
        break;
    }
    // The strips are 1.7 m shorter than the body and sit 0.1 m behind its middle. Their inner face
    // is half a millimetre inside the hull side, so they do not float.
    case CarModel::Van:
        // rubbing strips along the sides
        for (float x : {hw + 0.012f, -hw - 0.012f})
            b.push_back({{x, s.sillY + 0.32f, 0.5f * (l.rearZ + l.frontZ) - 0.1f},
                         {0.025f, 0.07f, (l.frontZ - l.rearZ) - 1.7f},
                         black});
        break;
    case CarModel::Pickup:
        // roll bar behind the cab
        b.push_back({{0, s.cabin.roofY - 0.05f, s.bed.frontZ - 0.22f},
                     {s.width - 0.2f, 0.06f, 0.06f},
                     Color(0.2f, 0.2f, 0.21f)});
        // With the rim at 1.15 and the roof at 1.86 the posts span 1.145 to 1.805: the feet sink 5
        // mm below the rim and the tops end inside the cross bar, which covers 1.78 to 1.84. Their
        // outer faces line up with the bar's ends.
        for (float x : {-hw + 0.13f, hw - 0.13f})
            b.push_back({{x, 0.5f * (s.bed.rimY + s.cabin.roofY) - 0.03f, s.bed.frontZ - 0.22f},
                         {0.06f, s.cabin.roofY - s.bed.rimY - 0.05f, 0.06f},
                         Color(0.2f, 0.2f, 0.21f)});
        break;
    // The lip is 0.04 high and centred 0.02 below the sill, so its top meets the underside of the
    // body.
    case CarModel::Roadster:
        // a low lip under the nose
        b.push_back({{0, s.sillY - 0.02f, l.frontZ - 0.1f}, {s.width - 0.1f, 0.04f, 0.3f}, black});
        break;
    }
    return blocks(b, std::string(carName(s.model)) + "Trim");
}

MeshPtr makeLampMesh(const CarDesign& s, const CarBody& body) {
    auto m = std::make_shared<Mesh>(std::string(carName(s.model)) + "Lamps");
    const BodyLayout& l = body.layout;
    const float hw = s.width * 0.5f;
    const Color head(1.0f, 0.97f, 0.86f), tail(0.92f, 0.05f, 0.04f), amber(1.0f, 0.6f, 0.1f);
    // x0 may be larger than x1, as happens when `sign` mirrors a lamp to the left side; flatQuad
    // turns the faces by `dir` and not by corner order.
    auto face = [&](float x0, float x1, float y0, float y1, float z, float dir, Color c) {
        flatQuad(*m,
                 {Vector3(x0, y0, z), Vector3(x1, y0, z), Vector3(x1, y1, z), Vector3(x0, y1, z)},
                 {0, 0, dir}, c);
    };
    // The 4 mm offset keeps the lamps from sharing a plane with the body and flickering against
    // it.
    const float hz = l.frontZ + 0.004f, tz = l.rearZ - 0.004f;
    // Head lamps are 10 cm high where the nose allows it. On a low nose the bottom edge stops 0.09
    // above frontFaceLow, 2 cm clear of the bumper's top at 0.07.
    const float hTop = l.frontFaceHigh - 0.03f,
                hLow = std::max(l.frontFaceHigh - 0.13f, l.frontFaceLow + 0.09f);
    for (float sign : {-1.0f, 1.0f}) {
        // The main lamp is 0.29 wide, and the amber one carries on from its outer edge to 2 cm
        // short of the hull side.
        face(sign * (hw - 0.36f), sign * (hw - 0.07f), hLow, hTop, hz, 1, head);
        face(sign * (hw - 0.07f), sign * (hw - 0.02f), hLow, hTop, hz, 1, amber);
    }
    const bool tallTail = s.model == CarModel::Van || s.model == CarModel::Pickup;
    const float tTop = l.backFaceHigh - 0.04f;
    // Van and pickup get upright tail lamps, 0.28 high and 0.11 wide. The others get lying ones,
    // 0.28 wide and at most 0.10 high, kept above the bumper like the head lamps.
    const float tLow = tallTail ? tTop - 0.28f : std::max(tTop - 0.1f, l.backFaceLow + 0.09f);
    const float tIn = tallTail ? hw - 0.15f : hw - 0.32f;
    for (float sign : {-1.0f, 1.0f})
        face(sign * tIn, sign * (hw - 0.04f), tLow, tTop, tz, -1, tail);
    if (s.model == CarModel::Rally) // lamp pod
        for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
            face(x - 0.1f, x + 0.1f, l.frontFaceLow + 0.075f, l.frontFaceLow + 0.185f,
                 l.frontZ + 0.121f, 1, head);
    m->apply();
    return m;
}

MeshPtr makeWindowMesh(const CarBody& body) {
    // A pane's corners must go round its outline, as quad requires, but may run either way. A body
    // without windows gives an empty mesh.
    auto m = std::make_shared<Mesh>("Windows");
    for (const WindowPane& p : body.windows)
        flatQuad(*m, p.corners, p.outward, Color::white());
    m->apply();
    return m;
}

MeshPtr makeSteeringWheelMesh(float radius) {
    auto m = std::make_shared<Mesh>("SteeringWheel");
    constexpr int kSegments = 14;
    // Half the thickness of the ring, whose section is a square of 3.2 cm. `radius` must be larger
    // than this, or the inner edge folds through the centre.
    const float t = 0.016f;
    const Color c(0.06f, 0.06f, 0.065f);
    auto at = [](float rad, float a, float z) {
        return Vector3(rad * std::cos(a), rad * std::sin(a), z);
    };
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
        const float ro = radius + t, ri = radius - t;
        // Direction from the centre to the middle of the segment. It is the one normal of the
        // outer face and, negated, of the inner face, so the ring is shaded in 14 flat steps.
        const Vector3 mid = (at(1, a0, 0) + at(1, a1, 0)).normalized();
        flatQuad(*m, {at(ri, a0, -t), at(ro, a0, -t), at(ro, a1, -t), at(ri, a1, -t)}, {0, 0, -1},
                 c);
        flatQuad(*m, {at(ri, a0, t), at(ro, a0, t), at(ro, a1, t), at(ri, a1, t)}, {0, 0, 1}, c);
        flatQuad(*m, {at(ro, a0, -t), at(ro, a0, t), at(ro, a1, t), at(ro, a1, -t)}, mid, c);
        flatQuad(*m, {at(ri, a0, -t), at(ri, a0, t), at(ri, a1, t), at(ri, a1, -t)}, -mid, c);
    }
    // the spoke bar across the middle
    const float s = radius, h = 0.02f;
    // The bar ends at the middle of the ring's section, so it overlaps the ring and leaves no gap
    // at the joint. The wheel lies in the xy plane and turns about z.
    flatQuad(*m, {Vector3(-s, -h, -t), Vector3(s, -h, -t), Vector3(s, h, -t), Vector3(-s, h, -t)},
             {0, 0, -1}, c);
    flatQuad(*m, {Vector3(-s, -h, t), Vector3(s, -h, t), Vector3(s, h, t), Vector3(-s, h, t)},
             {0, 0, 1}, c);
    m->apply();
    return m;
}

} // namespace content
