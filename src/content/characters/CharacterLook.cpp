/*
 * Holds the table of selectable characters and turns a look into the joint distances that the
 * skeleton and body meshes are built from. The table is filled once and then shared by reference.
 * The layout keeps no state: it scales a figure of 1.8 m by height and build, so joints and meshes
 * fit each other when both take it from the same look.
 */
#include "content/characters/CharacterLook.h"

namespace content {

using engine::Color;

// The static is filled on the first call and lives until the program ends, so references to its
// entries stay valid. A field that an entry leaves out keeps its CharacterLook default. Names must
// differ, because the shared material is registered under the name.
const std::vector<CharacterLook>& characterLooks() {
    static const std::vector<CharacterLook> looks = [] {
        std::vector<CharacterLook> v;

        CharacterLook tall;
        tall.name = "Deniz";
        tall.height = 1.9f;
        tall.build = 0.9f;
        tall.belly = 0.9f;
        tall.headwear = Headwear::ShortHair;
        tall.skin = Color::rgba8(232, 190, 150);
        tall.hair = Color::rgba8(48, 32, 24);
        tall.shirt = Color::rgba8(38, 150, 160);
        tall.accent = Color::rgba8(240, 240, 230);
        tall.trousers = Color::rgba8(44, 60, 100);
        tall.belt = Color::rgba8(60, 40, 28);
        tall.shoes = Color::rgba8(110, 66, 40);
        tall.soles = Color::rgba8(60, 44, 34);
        v.push_back(tall);

        CharacterLook stocky;
        stocky.name = "Burak";
        stocky.height = 1.76f;
        stocky.build = 1.22f;
        stocky.belly = 1.35f;
        stocky.moverRadius = 0.34f;
        stocky.headwear = Headwear::Cap;
        stocky.shortSleeves = true;
        stocky.beard = true;
        stocky.skin = Color::rgba8(196, 140, 100);
        stocky.hair = Color::rgba8(30, 24, 20);
        stocky.shirt = Color::rgba8(226, 98, 44);
        stocky.accent = Color::rgba8(250, 200, 70);
        stocky.trousers = Color::rgba8(170, 150, 104);
        stocky.belt = Color::rgba8(50, 40, 32);
        stocky.shoes = Color::rgba8(54, 54, 60);
        stocky.soles = Color::rgba8(230, 230, 225);
        stocky.cap = Color::rgba8(40, 70, 150);
        v.push_back(stocky);

        CharacterLook small;
        small.name = "Elif";
        small.height = 1.62f;
        small.build = 0.86f;
        small.belly = 0.9f;
        small.headScale = 1.12f;
        small.moverRadius = 0.27f;
        small.headwear = Headwear::Ponytail;
        small.shortSleeves = true;
        small.skin = Color::rgba8(245, 208, 180);
        small.hair = Color::rgba8(150, 70, 36);
        small.shirt = Color::rgba8(250, 204, 60);
        small.accent = Color::rgba8(230, 80, 120);
        small.trousers = Color::rgba8(120, 70, 150);
        small.belt = Color::rgba8(230, 80, 120);
        small.shoes = Color::rgba8(245, 245, 245);
        small.soles = Color::rgba8(230, 80, 120);
        v.push_back(small);
        return v;
    }();
    return looks;
}

CharacterLayout layoutOf(const CharacterLook& look) {
    CharacterLayout l;
    l.s = look.height / 1.8f;
    l.b = look.build;
    const float s = l.s, b = l.b;
    // A bigger head takes its extra height from the legs, so the overall height holds.
    const float headExtra = (look.headScale - 1) * 0.25f * s;
    l.ankle = 0.085f * s;
    // For height 1.62 and head scale 1.12, s is 0.9 and the extra is 0.027 m, so each leg segment
    // gives up 0.0135 m and the lower leg is 0.3645 m.
    l.lowerLeg = 0.42f * s - headExtra * 0.5f;
    l.upperLeg = 0.43f * s - headExtra * 0.5f;
    l.hipJointDrop = 0.04f * s;
    l.hipsY = l.ankle + l.lowerLeg + l.upperLeg + l.hipJointDrop;
    l.hipWidth = 0.095f * b;
    l.spine = 0.07f * s;
    l.chest = 0.17f * s;
    l.neck = 0.25f * s;
    l.headLift = 0.055f * s;
    l.shoulderY = 0.215f * s;
    l.shoulderX = 0.07f * b;
    l.armX = 0.115f * b;
    l.upperArm = 0.29f * s;
    l.lowerArm = 0.25f * s;
    l.palm = 0.09f * s;
    // The same head comes to 0.252 m instead of 0.225 m, exactly the 0.027 m taken from the legs.
    l.head = 0.25f * s * look.headScale;
    return l;
}

} // namespace content
