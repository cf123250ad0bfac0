// The garage's paint workshop: the paint screen "CarPaint" (carrying PaintCar), the
// allowance label "PaintCount" and the pointing finger "FingerClick".
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace game {
class PaintCar;
}

namespace content {

struct PaintWorkshop {
    engine::SceneObject* screen = nullptr; // "CarPaint", hidden until the paint button
    game::PaintCar* paintCar = nullptr;
};

/// Builds the workshop under the garage's `canvas`.
PaintWorkshop buildPaintWorkshop(engine::Scene& scene, engine::SceneObject& canvas);

} // namespace content
