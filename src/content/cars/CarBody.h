// The paintable car body: a low-poly mesh built as panels (sides, hood, roof, trunk, front,
// back, windscreens, underside, load bed), each unrolled flat without stretch and packed
// into its own rectangle of the 0..1 texture square with a margin, so every visible spot of
// the body has one texel of its own. The painter turns ray hits on this mesh into texture
// coordinates, so a stroke lands on the panel that was touched and nowhere else.
#pragma once

#include "content/cars/CarModel.h"
#include "engine/render/Mesh.h"

#include <array>
#include <string>
#include <vector>

namespace content {

/// One panel's rectangle in texture space.
struct UvIsland {
    std::string name;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;

    bool contains(engine::Vector2 uv, float eps = 1e-5f) const {
        return uv.x >= u0 - eps && uv.x <= u1 + eps && uv.y >= v0 - eps && uv.y <= v1 + eps;
    }
    bool overlaps(const UvIsland& o) const {
        return u0 < o.u1 && o.u0 < u1 && v0 < o.v1 && o.v0 < v1;
    }
};

/// A flat polygon of a panel: its corners in car space and unrolled on the panel (metres).
struct PanelPolygon {
    std::vector<engine::Vector3> points;
    std::vector<engine::Vector2> flat;
    engine::Vector3 outward;
};

/// A window pane over the body, in car space (corners in order round the pane).
struct WindowPane {
    std::array<engine::Vector3, 4> corners;
    engine::Vector3 outward;
};

struct BodyPanel {
    std::string name;
    /// Texel density relative to the rest (the underside gets less).
    float density = 1;
    std::vector<PanelPolygon> polygons;
    // Baked into the paint texture, in the panel's flat coordinates:
    std::vector<std::vector<engine::Vector2>> darkAreas; // under the window panes
    std::vector<std::array<engine::Vector2, 2>> seams;   // door gaps
    std::vector<std::array<engine::Vector2, 2>> handles; // small dark boxes (corner, corner)
    enum class Finish { Paint, Shaded, Liner, Underside } finish = Finish::Paint;
    /// Stripes run along these panels (flat u is the car's x, either sign).
    bool striped = false;

    // Set by the packer: uv = island origin + (flat - flatMin) * scale.
    engine::Vector2 flatMin, flatMax;
    float scale = 0;
    UvIsland island;

    engine::Vector2 flatToUv(engine::Vector2 f) const {
        return {island.u0 + (f.x - flatMin.x) * scale, island.v0 + (f.y - flatMin.y) * scale};
    }
    engine::Vector2 uvToFlat(engine::Vector2 uv) const {
        return {flatMin.x + (uv.x - island.u0) / scale, flatMin.y + (uv.y - island.v0) / scale};
    }
};

/// The heights and spans the factory places bumpers, lights and seats by.
struct BodyLayout {
    float rearZ = 0, frontZ = 0;
    float frontFaceLow = 0, frontFaceHigh = 0; // the upright part of the nose
    float backFaceLow = 0, backFaceHigh = 0;   // the upright part of the tail
    float noseTopZ = 0;                        // where the hood meets the nose slope
};

struct CarBody {
    /// In the "Body" object's space (car space minus the body pivot).
    engine::MeshPtr mesh;
    std::vector<BodyPanel> panels;
    std::vector<WindowPane> windows; // car space
    BodyLayout layout;
    /// Which panel each mesh triangle belongs to.
    std::vector<int> trianglePanel;

    const BodyPanel* panel(std::string_view name) const;
    std::vector<UvIsland> islands() const;
};

/// Builds the body of a model from its build sheet.
CarBody buildCarBody(const CarDesign& design);

/// The texture rectangles of a model's body panels (built once per model).
std::vector<UvIsland> bodyUvIslands(CarModel model);

/// Gap between islands and from the texture's edge, in texture units (about 5 texels of 512).
inline constexpr float kIslandMargin = 0.01f;

namespace detail {
/// Ear-clipping triangulation of a simple polygon (either winding); index triples.
std::vector<std::array<int, 3>> triangulate(const std::vector<engine::Vector2>& polygon);
/// Places rectangles of the given sizes into the unit square with `margin` round each, at
/// the largest common scale; returns that scale and each rectangle's lower-left corner.
float packRectangles(const std::vector<engine::Vector2>& sizes, float margin,
                     std::vector<engine::Vector2>& origins);
} // namespace detail

} // namespace content
