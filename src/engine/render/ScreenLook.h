// A look for the whole picture: a colour grade the renderer applies to the 3D image after
// the cameras and before the overlays (the UI stays as it is), or to a render texture in
// place. Each pixel's colour becomes mix x rgb + lift, is darkened towards the corners by
// `vignette` (0 none, 1 black corners) and gets a still film grain of `grain` (0 to 1).
#pragma once

#include "engine/core/Math.h"

#include <array>

namespace engine {

struct ScreenLook {
    std::array<float, 9> mix{1, 0, 0, 0, 1, 0, 0, 0, 1}; // rows: the output's r, g and b
    Vector3 lift{0, 0, 0};
    float vignette = 0;
    float grain = 0;
};

} // namespace engine
