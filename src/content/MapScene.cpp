// The four maps: the world, the spawn point with the car templates, the follow camera, the
// character holder, the driving controls and the fade-in.
#include "content/GameScenes.h"

#include "content/Controls.h"
#include "content/MapModes.h"
#include "content/NoteLabel.h"
#include "content/OptionsPanel.h"
#include "content/SceneKit.h"
#include "content/ads/GarageAds.h"
#include "content/cars/CarFactory.h"
#include "content/phone/PhoneContent.h"
#include "content/worlds/Ambience.h"
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "game/world/CarSpawn.h"
#include "game/world/DriveTracker.h"
#include "vehicle/VehicleCameraRig.h"

namespace content {

using namespace engine;

namespace {

WorldPlaces buildWorld(Scene& s, MapKind kind) {
    switch (kind) {
    case MapKind::City:
        return buildCityWorld(s);
    case MapKind::Forest:
        return buildForestWorld(s);
    case MapKind::Desert:
        return buildDesertWorld(s);
    case MapKind::SnowyMountains:
        return buildSnowyMountainsWorld(s);
    }
    return buildCityWorld(s);
}

} // namespace

void buildMapScene(Scene& s, MapKind kind) {
    Runtime& rt = s.runtime();
    WorldPlaces places = buildWorld(s, kind);

    // The follow camera: the scene's main camera, handed the car by the spawn point.
    SceneObject& camObj = s.create("VehicleCamera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition(places.cameraPosition);
    camObj.transform().setEulerAngles(places.cameraEuler);
    Camera& cam = camObj.addComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Sky;
    cam.farClipPlane = 600;
    camObj.addComponent<vehicle::VehicleCameraRig>();
    addModesAndPortals(s, camObj);

    SceneObject& flare = s.create("SunFlare");
    flare.transform().setPosition(places.sunPosition);
    flare.addComponent<LensFlare>().brightness = 0.6f;
    addAmbience(s, kind, places, camObj);

    SceneObject& spawnObj = s.create("CarSpawn");
    spawnObj.transform().setPosition(places.spawnPosition);
    auto& spawn = spawnObj.addComponent<game::CarSpawn>();
    std::vector<SceneObject*> cars = makeCarTemplates(rt);
    addWaterDriving(cars);
    for (SceneObject* t : cars)
        spawn.Cars.emplace_back(t);

    // The chosen character drives: every car template seats the characters' holder
    // ("Driver"), which keeps only the chosen one when the car is spawned.

    SceneObject& canvas = addCanvas(s, "Canvas", 0);
    addDrivingControls(canvas);
    addOptionsPanel(s, canvas, addMainMusic(s));
    addSnowFollow(s);
    styleButtons(canvas);
    buildPhone(s, camObj);
    addTextNote(s);
    s.create("DriveTracker").addComponent<game::DriveTracker>();
    buildMapAds(s);
    addFadeObjects(s, false);
}

} // namespace content
