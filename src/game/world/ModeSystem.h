// ModeSystem: on the map's main camera. On its first frame it switches on the mode chosen in
// the garage: "Portal" announces itself and enables the PortalSystem beside it, "Surf"
// announces itself and shows the map's surf course (the first child of "Surf"). "Normal"
// and any other name change nothing.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ModeSystem : public engine::Component {
    VQ_COMPONENT(ModeSystem)
public:
    void PortalMode();
    void SurfMode();

    void onStart() override;
};

} // namespace game
