// Canvas: the root of a screen-space overlay. Its rectangle covers the screen in canvas
// units; with "scale with screen size" one canvas unit is screen / reference resolution,
// blended between width and height by matchWidthOrHeight. Only root canvases draw; a
// canvas inside another is laid out as a plain rectangle of its parent.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
    VQ_COMPONENT(Canvas)
public:
    ~Canvas() override;
    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

    /// Higher draws on top of lower; equal orders draw in hierarchy order.
    int sortingOrder = 0;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    /// 0 = follow the width, 1 = follow the height.
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per canvas unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;

    /// Not inside another canvas.
    bool isRootCanvas() const;
    /// Screen pixels per canvas unit for the current screen size.
    float currentScale() const;
    /// The canvas rectangle: the whole screen, pivot at the bottom left corner.
    UiGeometry rootGeometry() const;
};

} // namespace engine
