/*
 * Builds the rigid low-poly mesh for each body bone out of boxes, tapers, capsules and cylinders,
 * and the small texture that colours them. The entry point picks a builder by bone; that builder
 * reads its sizes from the layout, adds shapes to a PartBuilder and gets one merged mesh back.
 * Shapes carry no colour of their own, only the texture coordinate of a swatch, so the swatch
 * enum, the texture and the coordinates must keep the same order. Neighbouring parts overlap at
 * the joints so that bending opens no gap.
 */
#include "content/characters/CharacterMeshes.h"

#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

using engine::Color;
using engine::HumanBone;
using engine::Matrix4;
using engine::MeshPtr;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace prim = engine::primitives;

namespace {

// Grid width shared by the texture and the coordinates; four rows of four leave room for 16
// swatches.
constexpr int kSwatchesPerRow = 4;

/// Collects placed, swatch-coloured shapes and merges them into one mesh.
class PartBuilder {
public:
    // Overwrites the shape's texture coordinates with a single point, so each shape needs a mesh
    // of its own: adding one mesh twice with different swatches would give both copies the second
    // colour.
    void add(const MeshPtr& shape, OutfitSwatch swatch, Vector3 position,
             Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one()) {
        shape->uvs.assign(shape->positions.size(), swatchUV(swatch));
        keep_.push_back(shape);
        parts_.push_back({shape.get(), Matrix4::trs(position, rotation, scale)});
    }
    /// A box whose bottom face is centred on `bottomCentre`.
    void box(Vector3 size, OutfitSwatch swatch, Vector3 bottomCentre,
             Quaternion rotation = Quaternion::identity()) {
        // The half height is rotated before it is added, so a turned box pivots about its bottom
        // centre and not about its middle.
        add(prim::box(size), swatch, bottomCentre + rotation * Vector3{0, size.y * 0.5f, 0},
            rotation);
    }
    /// A box narrowing (or widening) from `bottom` (x, z) to `top` (x, z) over `height`,
    /// its bottom face centred on `bottomCentre`.
    void taper(Vector2 bottom, Vector2 top, float height, OutfitSwatch swatch, Vector3 bottomCentre,
               Quaternion rotation = Quaternion::identity()) {
        MeshPtr m = prim::box({bottom.x, height, bottom.y});
        // The upper corners are scaled by these ratios, so neither bottom size may be zero. A
        // bottom of 0.31 and a top of 0.39 give 1.258, moving a corner from x 0.155 to 0.195.
        const float sx = top.x / bottom.x, sz = top.y / bottom.y;
        for (Vector3& p : m->positions)
            if (p.y > 0) {
                p.x *= sx;
                p.z *= sz;
            }
        // The sides now lean, so the box's original normals would light them as if they were still
        // upright.
        flatNormals(*m);
        add(m, swatch, bottomCentre + rotation * Vector3{0, height * 0.5f, 0}, rotation);
    }
    /// An upright capsule from `bottom` to `top` (y of the bone's axis) at `offset`.
    void limb(float radius, float bottom, float top, OutfitSwatch swatch, Vector3 offset = {}) {
        // A capsule can't be shorter than its two round ends. A radius of 0.058 over a span of
        // 0.045 becomes 0.116 long, centred on the span, and so reaches past both of the ends
        // asked for.
        const float length = std::max(top - bottom, 2 * radius);
        add(prim::capsule(radius, length, 10, 3), swatch,
            offset + Vector3{0, (top + bottom) * 0.5f, 0});
    }
    void cylinder(float radius, float bottom, float top, OutfitSwatch swatch) {
        add(prim::cylinder(radius, top - bottom, 10), swatch, {0, (top + bottom) * 0.5f, 0});
    }
    MeshPtr build(std::string name) const { return prim::combine(parts_, std::move(name)); }

private:
    /// A box's faces are four vertices each in order, two triangles each: after moving
    /// corners, each face's normal is taken again from its first triangle.
    static void flatNormals(engine::Mesh& m) {
        // A box has 36 indices, which gives six faces and 24 vertices; the bound stops after the
        // last whole face.
        for (std::size_t f = 0; f * 6 + 2 < m.triangles.size(); ++f) {
            const Vector3 a = m.positions[m.triangles[f * 6]],
                          b = m.positions[m.triangles[f * 6 + 1]],
                          c = m.positions[m.triangles[f * 6 + 2]];
            const Vector3 n = Vector3::cross(b - a, c - a).normalized();
            for (std::size_t v = 0; v < 4; ++v)
                m.normals[f * 4 + v] = n;
        }
    }

    // Owns the shapes, because parts_ holds only raw pointers to them, which must stay valid until
    // build() has merged them.
    std::vector<MeshPtr> keep_;
    std::vector<prim::MeshPart> parts_;
};

/// Sleeve and trouser thicknesses grow with the build, a little with the height.
struct Widths {
    float thigh, shin, upperArm, foreArm, torsoDepth;
};
// Limb radii follow the build fully but the height only by 40 percent, so a tall figure doesn't
// get thick limbs. Height 1.76 and build 1.22 give k = 0.991, a thigh radius of 0.104 m and a
// torso depth of 0.215 m.
Widths widthsOf(const CharacterLayout& l) {
    const float k = 0.6f + 0.4f * l.s;
    return {0.086f * l.b * k, 0.068f * l.b * k, 0.06f * l.b * k, 0.052f * l.b * k,
            0.2f * l.s * (0.55f + 0.45f * l.b)};
}

MeshPtr head(const CharacterLook& look, const CharacterLayout& l) {
    using S = OutfitSwatch;
    PartBuilder p;
    // Sizes hang on the head height and y = 0 is the jaw. Face pieces are centred near `front`, so
    // they sit partly inside the skull and only their outer part shows.
    const float h = l.head, w = 0.86f * h, d = 0.92f * h, front = d * 0.5f;
    // Skull: a box a little narrower at the jaw.
    p.taper({w * 0.86f, d * 0.9f}, {w, d}, h * 0.55f, S::Skin, {0, 0, 0});
    p.box({w, h * 0.45f, d}, S::Skin, {0, h * 0.55f, 0});
    // Face.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * w * 0.2f;
        p.box({w * 0.2f, h * 0.16f, 0.012f}, S::EyeWhite, {x, h * 0.5f, front});
        // Set 6 mm further out than the white of the eye, so the two front faces never share a
        // plane, and 4 mm towards the nose.
        p.box({w * 0.1f, h * 0.12f, 0.012f}, S::Pupil,
              {x + side * -0.004f, h * 0.51f, front + 0.006f});
        p.box({w * 0.24f, h * 0.035f, 0.014f}, S::Hair, {x, h * 0.7f, front});
        p.box({0.03f, h * 0.18f, d * 0.2f}, S::Skin,
              {side * (w * 0.5f + 0.012f), h * 0.4f, -d * 0.04f});
    }
    p.box({w * 0.13f, h * 0.14f, 0.05f}, S::Skin, {0, h * 0.33f, front});
    // A smile: the mouth with its corners turned up.
    p.box({w * 0.24f, h * 0.04f, 0.014f}, S::Mouth, {0, h * 0.185f, front - 0.004f});
    for (float side : {-1.0f, 1.0f})
        p.box({w * 0.06f, h * 0.04f, 0.014f}, S::Mouth,
              {side * w * 0.14f, h * 0.21f, front - 0.004f});

    // Hair is 12 mm wider than the skull on each side, which keeps its faces off the skin's.
    const float hairW = w + 0.024f, hairD = d + 0.024f;
    // The sides hang down from 0.98 h, so a longer side reaches lower: 0.3 h ends at 0.68 h, above
    // the ears, while 0.52 h ends at 0.46 h, beside them.
    auto backAndSides = [&](float sideLength) {
        p.box({hairW, h * 0.62f, 0.035f}, S::Hair, {0, h * 0.36f, -d * 0.5f - 0.006f});
        for (float side : {-1.0f, 1.0f})
            p.box({0.024f, sideLength, d * 0.62f}, S::Hair,
                  {side * (w * 0.5f + 0.006f), h * 0.98f - sideLength, -d * 0.18f});
    };
    switch (look.headwear) {
    case Headwear::ShortHair:
        p.box({hairW, h * 0.16f, hairD}, S::Hair, {0, h * 0.92f, 0});
        p.box({hairW, h * 0.1f, 0.05f}, S::Hair, {0, h * 0.82f, front - 0.02f});
        backAndSides(h * 0.3f);
        break;
    case Headwear::Ponytail: {
        p.box({hairW, h * 0.17f, hairD}, S::Hair, {0, h * 0.9f, 0});
        p.box({hairW, h * 0.13f, 0.05f}, S::Hair, {0, h * 0.8f, front - 0.02f});
        backAndSides(h * 0.52f);
        // The tail hangs from the back of the crown, tied with a band.
        const Quaternion hang = Quaternion::euler(12, 0, 0) * Quaternion::euler(180, 0, 0);
        p.box({w * 0.3f, h * 0.09f, w * 0.3f}, S::Accent, {0, h * 0.7f, -d * 0.5f - 0.035f});
        // The half turn points the box downwards, so its "bottom" is the wide end at the band and
        // its "top" the thin tip. The extra 12 degrees swing the tip towards -z, away from the
        // back of the head.
        p.taper({w * 0.36f, w * 0.3f}, {w * 0.16f, w * 0.13f}, h * 1.0f, S::Hair,
                {0, h * 0.74f, -d * 0.5f - 0.045f}, hang);
        break;
    }
    case Headwear::Cap:
        backAndSides(h * 0.28f);
        p.box({w + 0.035f, h * 0.24f, d + 0.035f}, S::Cap, {0, h * 0.8f, 0});
        p.taper({w + 0.03f, d + 0.03f}, {w * 0.7f, d * 0.7f}, h * 0.1f, S::Cap, {0, h * 1.04f, 0});
        p.box({w * 0.86f, 0.018f, d * 0.48f}, S::Cap, {0, h * 0.8f, front + d * 0.2f});
        // The cap's front face lies 17.5 mm past the skull's, so 18 mm leaves about half of the
        // badge's thickness showing.
        p.box({w * 0.16f, h * 0.11f, 0.01f}, S::Accent, {0, h * 0.88f, front + 0.018f});
        break;
    }
    if (look.beard) {
        p.taper({w * 0.76f, d * 0.5f}, {w * 0.92f, d * 0.62f}, h * 0.3f, S::Hair,
                {0, -0.005f, d * 0.22f});
        p.box({w * 0.4f, h * 0.05f, 0.02f}, S::Hair, {0, h * 0.235f, front});
        // The beard's upper edge reaches 0.22 d + 0.31 d = 0.53 d, past the face at 0.5 d, so a
        // second mouth is placed at that depth to stay visible.
        p.box({w * 0.24f, h * 0.04f, 0.016f}, S::Mouth, {0, h * 0.16f, d * 0.22f + d * 0.31f});
    }
    return p.build("Head");
}

MeshPtr torsoPart(HumanBone bone, const CharacterLook& look, const CharacterLayout& l) {
    using S = OutfitSwatch;
    PartBuilder p;
    const Widths wd = widthsOf(l);
    const float b = l.b, s = l.s, depth = wd.torsoDepth;
    switch (bone) {
    case HumanBone::Hips: {
        // Starts below the hip joints, which lie 0.04 s under this bone, so the tops of the thighs
        // are covered.
        const float bottom = -0.12f * s, top = l.spine;
        p.taper({0.28f * b, depth * 0.92f}, {0.3f * b, depth * 0.95f}, top - bottom, S::Trousers,
                {0, bottom, 0});
        p.box({0.31f * b, 0.035f * s, depth * 0.98f}, S::Belt, {0, top - 0.04f * s, 0});
        p.box({0.05f * s, 0.03f * s, 0.01f}, S::Accent, {0, top - 0.038f * s, depth * 0.49f});
        break;
    }
    case HumanBone::Spine: {
        // The tummy bulges most half way up and meets the chest's depth at the top.
        const float belly = depth * look.belly, lower = l.chest * 0.45f,
                    upper = l.chest + 0.01f - lower;
        // Moves the bulge mostly to the front. With depth 0.215 and belly 1.35 the tummy is 0.290
        // deep and shifted 0.015, so its front is at 0.160 against 0.107 for the chest. A belly
        // below 1 makes the shift negative and the tummy flatter than the chest.
        const float forward = (belly - depth) * 0.4f;
        p.taper({0.3f * b, depth * 0.95f + (belly - depth) * 0.5f}, {0.31f * b, belly}, lower,
                S::Shirt, {0, -0.005f, forward * 0.5f});
        p.taper({0.31f * b, belly}, {0.31f * b, depth}, upper, S::Shirt,
                {0, lower - 0.005f, forward * 0.5f});
        break;
    }
    case HumanBone::Chest: {
        const float h = l.neck, wBottom = 0.31f * b, wTop = 0.39f * b;
        p.taper({wBottom, depth}, {wTop, depth * 0.92f}, h, S::Shirt, {0, 0, 0});
        // A stripe across the chest, just proud of the shirt.
        const float f0 = 0.45f, f1 = 0.62f, m = 0.012f;
        // Same straight-line widening as the shirt plus 12 mm, so the stripe stands out 6 mm on
        // each side along its whole height. If the shirt's taper changes, both lambdas must
        // follow.
        auto widthAt = [&](float f) { return wBottom + (wTop - wBottom) * f + m; };
        auto depthAt = [&](float f) { return depth * (1 - 0.08f * f) + m; };
        p.taper({widthAt(f0), depthAt(f0)}, {widthAt(f1), depthAt(f1)}, h * (f1 - f0), S::Accent,
                {0, h * f0, 0});
        // Collar round the neck.
        p.taper({0.15f * b, depth * 0.6f}, {0.13f * b, depth * 0.5f}, 0.03f * s, S::Accent,
                {0, h - 0.01f, 0});
        break;
    }
    case HumanBone::Neck:
        p.cylinder(0.05f * s * (0.6f + 0.4f * b), -0.02f, l.headLift + 0.02f, S::Skin);
        break;
    default:
        // Null tells makeBodyPart to try the limbs next.
        return nullptr;
    }
    return p.build(std::string(engine::humanBoneName(bone)));
}

// The joint is at y = 0 and the limb hangs down to minus its length. Most pieces run a little past
// one or both ends, to overlap the next part when the joint bends.
MeshPtr limbPart(HumanBone bone, const CharacterLook& look, const CharacterLayout& l) {
    using S = OutfitSwatch;
    using B = HumanBone;
    PartBuilder p;
    const Widths wd = widthsOf(l);
    const float s = l.s;
    switch (bone) {
    case B::LeftUpperArm:
    case B::RightUpperArm:
        if (look.shortSleeves) {
            // The sleeve covers only the upper half and is wider than the thinner bare arm inside
            // it: 0.072 against 0.054 m at default proportions.
            p.limb(wd.upperArm + 0.012f, -l.upperArm * 0.5f, 0.06f, S::Shirt);
            p.limb(wd.upperArm * 0.9f, -l.upperArm - 0.01f, 0.0f, S::Skin);
        } else {
            p.limb(wd.upperArm, -l.upperArm - 0.01f, 0.05f, S::Shirt);
        }
        break;
    case B::LeftLowerArm:
    case B::RightLowerArm:
        p.limb(wd.foreArm, -l.lowerArm, 0.02f, look.shortSleeves ? S::Skin : S::Shirt);
        if (!look.shortSleeves)
            p.limb(wd.foreArm + 0.006f, -l.lowerArm + 0.005f, -l.lowerArm + 0.05f, S::Accent);
        break;
    case B::LeftHand:
    case B::RightHand:
        // Thin in x and broad in z, so the palm faces the thigh when the arm hangs.
        p.box({0.036f * l.b + 0.008f, l.palm + 0.02f, 0.084f * s}, S::Skin,
              {0, -l.palm - 0.005f, 0});
        break;
    case B::LeftUpperLeg:
    case B::RightUpperLeg:
        p.limb(wd.thigh, -l.upperLeg - 0.02f, 0.06f, S::Trousers);
        break;
    case B::LeftLowerLeg:
    case B::RightLowerLeg:
        p.limb(wd.shin, -l.lowerLeg + 0.01f, 0.03f, S::Trousers);
        break;
    case B::LeftFoot:
    case B::RightFoot: {
        const float width = 0.1f * l.b * (0.7f + 0.3f * s), back = -0.06f * s, toe = 0.19f * s;
        const float length = toe - back, mid = (toe + back) * 0.5f;
        // The shoe begins 0.025 s above the ground, where the sole takes over with an overlap of
        // 0.001 s. At s = 1 the sole spans -0.085 to -0.059 and the shoe -0.060 to 0.015, around
        // the ankle joint.
        p.box({width, l.ankle + 0.015f - 0.025f * s, length - 0.01f}, S::Shoes,
              {0, -l.ankle + 0.025f * s, mid - 0.005f});
        p.box({width + 0.01f, 0.026f * s, length + 0.008f}, S::Soles, {0, -l.ankle, mid});
        p.box({width * 0.96f, 0.02f, 0.03f}, S::Shoes, {0, -0.01f, back + 0.04f});
        break;
    }
    default:
        return nullptr;
    }
    return p.build(std::string(engine::humanBoneName(bone)));
}

/// One finger segment: a thin box hanging from the joint.
MeshPtr fingerPart(HumanBone bone, const CharacterLayout& l) {
    // Relies on the enum listing 15 finger bones per hand, finger by finger, with three joints
    // each. Index 22 gives joint 1 and finger (22 % 15) / 3 = 2, the middle segment of a middle
    // finger.
    const int index = static_cast<int>(bone) - static_cast<int>(HumanBone::LeftThumbProximal);
    const int joint = index % 3;         // proximal, intermediate, distal
    const int finger = (index % 15) / 3; // thumb, index, middle, ring, little
    const float lengths[3] = {0.032f, 0.024f, 0.02f};
    const float length = lengths[joint] * l.s * (finger == 0 ? 0.9f : finger == 4 ? 0.8f : 1.0f);
    const float thick = (finger == 0 ? 0.024f : 0.02f) * l.s * (0.7f + 0.3f * l.b);
    PartBuilder p;
    // 2 mm longer at each end, so neighbouring segments overlap.
    p.box({thick, length + 0.004f, thick}, OutfitSwatch::Skin, {0, -length - 0.002f, 0});
    return p.build(std::string(engine::humanBoneName(bone)));
}

} // namespace

engine::TexturePtr makeOutfitTexture(const CharacterLook& look) {
    auto tex = std::make_shared<engine::Texture>(
        kSwatchesPerRow, kSwatchesPerRow, engine::TextureFormat::RGBA32, look.name + "Outfit");
    // Must list one colour for each OutfitSwatch, in the enum's order, because the loop below
    // indexes it by swatch. The three fixed colours are the eye white, pupil and mouth, which no
    // look changes.
    const Color colours[] = {look.skin,
                             look.hair,
                             look.shirt,
                             look.accent,
                             look.trousers,
                             look.belt,
                             look.shoes,
                             look.soles,
                             Color::rgba8(250, 250, 246),
                             Color::rgba8(34, 28, 30),
                             Color::rgba8(150, 60, 60),
                             look.cap};
    tex->fill(Color::white());
    for (int i = 0; i < static_cast<int>(OutfitSwatch::Count); ++i)
        tex->setPixel(i % kSwatchesPerRow, i / kSwatchesPerRow, colours[i]);
    tex->apply();
    return tex;
}

// Aiming at the pixel's centre keeps texture filtering from mixing in neighbouring swatches.
// Trousers, number 4, is column 0 of row 1 and gives (0.125, 0.375).
Vector2 swatchUV(OutfitSwatch swatch) {
    const int i = static_cast<int>(swatch);
    return {(static_cast<float>(i % kSwatchesPerRow) + 0.5f) / kSwatchesPerRow,
            (static_cast<float>(i / kSwatchesPerRow) + 0.5f) / kSwatchesPerRow};
}

// The range test needs the finger bones to be the last ones before Count. A bone that no builder
// handles gives null, so the caller must check the result.
MeshPtr makeBodyPart(HumanBone bone, const CharacterLook& look, const CharacterLayout& layout) {
    if (bone == HumanBone::Head)
        return head(look, layout);
    if (bone >= HumanBone::LeftThumbProximal && bone < HumanBone::Count)
        return fingerPart(bone, layout);
    if (MeshPtr m = torsoPart(bone, look, layout))
        return m;
    return limbPart(bone, look, layout);
}

} // namespace content
