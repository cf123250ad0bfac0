// The look of one selectable character: its name, body proportions, outfit colours and
// headwear. characterLooks() lists the game's characters in selection order; the layout
// derived from a look places the joints every other part of the character builder uses.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace content {

enum class Headwear { ShortHair, Cap, Ponytail };

struct CharacterLook {
    std::string name = "Character";
    float height = 1.8f;    // soles to the top of the head, metres
    float build = 1.0f;     // width of the shoulders, hips and limbs
    float belly = 1.0f;     // depth of the tummy
    float headScale = 1.0f; // larger reads younger and friendlier
    float moverRadius = 0.3f;
    Headwear headwear = Headwear::ShortHair;
    bool shortSleeves = false;
    bool beard = false;

    engine::Color skin{0.93f, 0.75f, 0.6f};
    engine::Color hair{0.25f, 0.16f, 0.1f};
    engine::Color shirt{0.2f, 0.55f, 0.75f};
    engine::Color accent{0.95f, 0.95f, 0.92f}; // chest stripe and collar
    engine::Color trousers{0.2f, 0.24f, 0.36f};
    engine::Color belt{0.22f, 0.15f, 0.1f};
    engine::Color shoes{0.3f, 0.2f, 0.15f};
    engine::Color soles{0.9f, 0.9f, 0.88f};
    engine::Color cap{0.85f, 0.2f, 0.2f};
};

/// The selectable characters, in the order of the selection scene and the character holders.
const std::vector<CharacterLook>& characterLooks();

/// Joint positions (root-local, the root's pivot at the feet, facing +z, x to the right) and
/// segment lengths of a look, in metres.
struct CharacterLayout {
    float s = 1;     // height / 1.8
    float b = 1;     // build
    float ankle = 0; // ankle height above the soles
    float lowerLeg = 0;
    float upperLeg = 0;
    float hipsY = 0; // the Hips bone, above the hip joints
    float hipJointDrop = 0;
    float hipWidth = 0;  // half the distance between the hip joints
    float spine = 0;     // Hips to Spine
    float chest = 0;     // Spine to Chest
    float neck = 0;      // Chest to Neck
    float headLift = 0;  // Neck to Head
    float shoulderY = 0; // above the Chest bone
    float shoulderX = 0; // Chest to a shoulder bone, sideways
    float armX = 0;      // shoulder bone to the upper arm's joint, sideways
    float upperArm = 0;
    float lowerArm = 0;
    float palm = 0;
    float head = 0; // head height (scaled by the look's head size)
};

CharacterLayout layoutOf(const CharacterLook& look);

} // namespace content
