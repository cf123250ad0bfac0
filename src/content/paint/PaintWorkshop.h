// The garage's paint workshop: the paint screen "CarPaint" (carrying PaintCar, with the
// painter's object "TexturePainter" and every paint control), the painter's canvas apart from
// the hall ("PaintCanvas": base square, stamp container, cursor and the canvas camera), the
// two stamp templates, the orbit camera "CarCameraPivot", the restore of saved textures
// ("SavedTextures"), the allowance label "PaintCount" and the pointing finger "FingerClick".
#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace game {
class PaintCar;
class Menu;
} // namespace game

namespace content {

/// Layer of the painter's canvas: only the canvas camera draws it.
inline constexpr int kPaintCanvasLayer = 8;
/// Side of the canvas image in pixels (the size of saved textures).
inline constexpr int kPaintCanvasPixels = 1024;

struct PaintWorkshop {
    engine::SceneObject* screen = nullptr; // "CarPaint", hidden until the paint button
    game::PaintCar* paintCar = nullptr;
};

/// Builds the workshop under the garage's `canvas`; `mainCamera` is the garage camera that
/// the orbit camera replaces while painting.
PaintWorkshop buildPaintWorkshop(engine::Scene& scene, engine::SceneObject& canvas,
                                 engine::Ref<game::Menu> menu, engine::SceneObject& mainCamera);

} // namespace content
