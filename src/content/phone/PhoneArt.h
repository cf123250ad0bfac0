// The phone's pictures, drawn by code once per run and shared through the resources: the
// rounded body and screen, the app icons of the home menu, the play and pause faces, the
// small phone button and a few glyphs. Shapes are signed distance fields, so edges are
// smooth at the size each picture is drawn.
#pragma once

#include "engine/render/Sprite.h"

namespace content::phoneart {

enum class Icon { Camera, Gallery, Music, Internet, Achievements, Games };

/// The phone's body: a dark rounded slab with a thin light rim, `w` x `h` pixels.
engine::SpritePtr body(int w, int h);
/// A rounded rectangle filled white (tinted by the image colour), for the screen and cards.
engine::SpritePtr rounded(int w, int h, int radiusPx);
/// An app icon: a rounded square in the app's colour with a white glyph.
engine::SpritePtr appIcon(Icon icon);
engine::SpritePtr playFace();
engine::SpritePtr pauseFace();
engine::SpritePtr nextGlyph();
engine::SpritePtr previousGlyph();
/// The shutter: a white ring round a white disc.
engine::SpritePtr shutter();
/// A ring, for the home button under the screen.
engine::SpritePtr ring();
/// A back arrow pointing left.
engine::SpritePtr backArrow();
/// A small cross, for the delete control of a thumbnail.
engine::SpritePtr cross();
/// The small button that brings the phone up: a phone outline.
engine::SpritePtr phoneButton();
/// An empty battery with a red end, for the empty-battery screen.
engine::SpritePtr emptyBattery();
/// The outline of the status line's battery.
engine::SpritePtr batteryOutline();

} // namespace content::phoneart
