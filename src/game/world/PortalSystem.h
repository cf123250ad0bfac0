// PortalSystem: Portal mode, on the map's main camera (disabled until the mode enables it).
// Each tap on a surface places a portal, red and blue in turn; a tap on the player's car
// or on a portal moves nothing and keeps the same portal next, a tap over a button places
// nothing. Each portal shows a still view from the other one: a portal's camera renders
// once when the mode starts and once after each placement of its portal, never per frame.
// With both portals out, the car that drives into one leaves the other, facing out of the
// surface it stands on, 5 units per second faster than it went in.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
class Rigidbody;
} // namespace engine

namespace game {

class PortalSystem : public engine::Component {
    VQ_COMPONENT(PortalSystem)
public:
    engine::Ref<engine::SceneObject> portalRed;
    engine::Ref<engine::SceneObject> portalBlue;
    engine::Ref<engine::Camera> portalRedCam;
    engine::Ref<engine::Camera> portalBlueCam;
    engine::Ref<engine::SceneObject> PlayerCar;
    engine::Ref<engine::Rigidbody> CarRigidbody;
    int creatingPortalCount = 0;
    engine::Vector3 redHitNormal;
    engine::Vector3 blueHitNormal;

    /// How far in front of the tapped surface a portal stands.
    static constexpr float kSurfaceOffset = 0.15f;
    /// Where the car leaves a portal, in the portal's local space (out of its surface).
    static constexpr engine::Vector3 kExitPoint{0, 11, 0};
    static constexpr float kExitSpeedGain = 5.0f;
    static constexpr float kSpinStopDelay = 0.05f;

    /// Places or moves a portal for the taps begun this frame.
    void CreatePortal();
    /// Puts `portal` on the tapped surface (or keeps the same portal next after a tap on the
    /// car or a portal).
    void PortalCalculatePosRot(engine::SceneObject& portal);
    /// Carries the player's car out of `PortalType`. A car touches a portal with each of its
    /// colliders; only the first touch carries it, the others during the carry are ignored.
    void CalculateCarTransforms(engine::SceneObject& PortalType);

    void onStart() override;
    void onUpdate() override;
    void onDisable() override { carrying_ = false; }
    void describe(engine::FieldList& f) override;

private:
    engine::Routine carryCar(engine::Ref<engine::SceneObject> portal);
    template <class Fn> void forEachNewTouch(Fn fn);

    bool carrying_ = false;
};

} // namespace game
