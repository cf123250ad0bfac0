#include "content/MapModes.h"

#include "content/worlds/MeshBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/world/ModeSystem.h"
#include "game/world/PortalSystem.h"
#include "game/world/Teleport.h"
#include "game/world/WaterDriving.h"

namespace content {

using namespace engine;

namespace {

constexpr float kPortalSize = 4.6f; // the opening, on the portal's local x and z
constexpr float kFrameBar = 0.35f;
constexpr int kViewPixels = 512;

/// The coloured frame round the opening, lying in the portal's local x-z plane.
MeshPtr frameMesh(Color color) {
    worlds::MeshBuilder b("PortalFrame");
    const float h = kPortalSize * 0.5f, t = kFrameBar;
    const Vector3 size[2] = {{kPortalSize + 2 * t, 0.12f, t}, {t, 0.12f, kPortalSize}};
    b.box(Vector3{0, 0, h + t * 0.5f}, size[0], Quaternion::identity(), color);
    b.box(Vector3{0, 0, -h - t * 0.5f}, size[0], Quaternion::identity(), color);
    b.box(Vector3{h + t * 0.5f, 0, 0}, size[1], Quaternion::identity(), color);
    b.box(Vector3{-h - t * 0.5f, 0, 0}, size[1], Quaternion::identity(), color);
    return b.finish();
}

struct Portal {
    SceneObject* object;
    Camera* camera;
    MaterialPtr view;
};

/// A portal: its trigger volume the car drives into (a child, with the portal's Teleport), a
/// frame, the view (the other portal's still picture) and its own camera looking out of its
/// surface. The portal has no body of its own: a still trigger meets only what moves, so a
/// portal on a wall costs nothing until the car comes.
Portal makePortal(Scene& scene, const char* name, Color color) {
    SceneObject& p = scene.create(name);
    // Out of sight below the map until its first placement.
    p.transform().setPosition({0, -200, 0});

    SceneObject& triggerObj = p.createChild("Trigger");
    triggerObj.addComponent<game::Teleport>();
    auto& trigger = triggerObj.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 0.9f, 0};
    trigger.size = {kPortalSize, 2.2f, kPortalSize};

    auto frameMat = std::make_shared<Material>("Unlit/Color", color);
    frameMat->setName(std::string(name) + "Frame");
    p.createChild("Frame").addComponent<MeshRenderer>(frameMesh(Color::white()), frameMat);

    SceneObject& viewObj = p.createChild("View");
    viewObj.transform().setLocalPosition({0, 0.02f, 0});
    auto viewMat = std::make_shared<Material>("Unlit/Texture", Color::white());
    viewMat->setName(std::string(name) + "View");
    viewObj.addComponent<MeshRenderer>(primitives::plane({kPortalSize, kPortalSize}, 1), viewMat);

    SceneObject& camObj = p.createChild("PortalCamera");
    camObj.transform().setLocalPosition({0, 0.6f, 0});
    // Looking out of the surface, its top towards the portal's local z: on a wall that is
    // world up, so the picture on the other portal stands upright.
    camObj.transform().setLocalRotation(Quaternion::lookRotation({0, 1, 0}, {0, 0, 1}));
    Camera& cam = camObj.addComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Sky;
    cam.fieldOfView = 70;
    cam.farClipPlane = 400;
    cam.targetTexture =
        std::make_shared<RenderTexture>(kViewPixels, kViewPixels, std::string(name) + "Picture");
    // Rendered on placement only and mostly seen from afar or at a slant (on the road).
    cam.targetTexture->mipmaps = true;
    cam.setEnabled(false); // rendered on demand only
    p.setActive(false);
    return {&p, &cam, viewMat};
}

} // namespace

void addModesAndPortals(Scene& scene, SceneObject& mainCamera) {
    Portal red = makePortal(scene, "PortalRed", Color::rgba8(255, 70, 40));
    Portal blue = makePortal(scene, "PortalBlue", Color::rgba8(40, 140, 255));
    // Each portal shows what the other one sees.
    red.view->setMainTexture(blue.camera->targetTexture);
    blue.view->setMainTexture(red.camera->targetTexture);
    red.object->getComponentInChildren<game::Teleport>(true)->otherPortal = blue.object;
    blue.object->getComponentInChildren<game::Teleport>(true)->otherPortal = red.object;

    auto& portals = mainCamera.addComponent<game::PortalSystem>();
    portals.portalRed = red.object;
    portals.portalBlue = blue.object;
    portals.portalRedCam = red.camera;
    portals.portalBlueCam = blue.camera;
    portals.setEnabled(false); // until Portal mode
    mainCamera.addComponent<game::ModeSystem>();
}

void addWaterDriving(const std::vector<SceneObject*>& carTemplates) {
    // The templates are made once and kept for the run; every map passes them here again.
    for (SceneObject* car : carTemplates)
        if (!car->getComponent<game::WaterDriving>())
            car->addComponent<game::WaterDriving>();
}

} // namespace content
