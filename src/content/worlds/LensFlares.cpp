// Lens flares through the follow camera: the sun, held on the sky, and the street lamps
// nearest the start; in the desert a row of lamp posts lines the start of the track.
#include "content/worlds/Ambience.h"

#include "content/GameScenes.h"
#include "content/worlds/MeshBuilder.h"
#include "content/worlds/Props.h"
#include "content/worlds/SkyAnchor.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/LensFlare.h"
#include "game/world/_LensCamera.h"

#include <algorithm>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

constexpr int kLampFlares = 4;
// The sun's flare rides this far from the camera: 2 / d gives it a brightness of 0.9.
constexpr float kSunFlareDistance = 2.2f;

/// Lamp posts either side of the straight start of the desert track.
void addDesertLampPosts(Scene& scene, WorldPlaces& places) {
    MeshBuilder lamps("TrackLamps");
    props::Solids solids(scene.create("TrackLampColliders"));
    const float ground = places.spawnPosition.y - 0.75f; // sunk a little into the sand
    for (float z : {22.0f, 47.0f})
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 base{places.spawnPosition.x + side * 7.5f, ground,
                               places.spawnPosition.z + z};
            places.streetLampHeads.push_back(
                props::streetLamp(lamps, base, side > 0 ? 270.0f : 90.0f, &solids));
        }
    addMeshObject(scene, "TrackLamps", lamps.finish(), litMaterial("TrackLamps"), false);
}

} // namespace

void addLensFlares(Scene& scene, SceneObject& camera, WorldPlaces places,
                   bool lampPostsAtTheStart) {
    if (lampPostsAtTheStart)
        addDesertLampPosts(scene, places);
    auto& lens = camera.addComponent<game::_LensCamera>();

    if (SceneObject* sun = scene.runtime().find("SunFlare")) {
        auto& anchor = sun->addComponent<SkyAnchor>();
        anchor.camera = &camera;
        anchor.direction = (places.sunPosition - camera.transform().position()).normalized();
        anchor.distance = kSunFlareDistance;
        if (auto* flare = sun->getComponent<LensFlare>())
            lens.lf.emplace_back(flare);
    }

    // The lamps the car drives past first: ahead of the start, nearest first. A flare rides
    // on its lamp when the lamp can be knocked over.
    std::vector<std::size_t> ahead;
    for (std::size_t i = 0; i < places.streetLampHeads.size(); ++i)
        if (places.streetLampHeads[i].z > places.spawnPosition.z + 5)
            ahead.push_back(i);
    auto distance = [&](std::size_t i) {
        return Vector3::distance(places.streetLampHeads[i], places.spawnPosition);
    };
    std::sort(ahead.begin(), ahead.end(),
              [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
    ahead.resize(std::min<std::size_t>(ahead.size(), kLampFlares));
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        SceneObject& o = scene.create("LampFlare" + std::to_string(i + 1));
        o.transform().setPosition(places.streetLampHeads[ahead[i]]);
        if (ahead[i] < places.streetLamps.size())
            if (SceneObject* lamp = places.streetLamps[ahead[i]].get())
                o.transform().setParent(&lamp->transform(), true);
        auto& flare = o.addComponent<LensFlare>();
        flare.color = {1, 0.86f, 0.55f, 1};
        flare.size = 0.22f;
        lens.lf.emplace_back(&flare);
    }
}

void addAmbience(Scene& scene, MapKind kind, const WorldPlaces& places, SceneObject& camera) {
    switch (kind) {
    case MapKind::Forest:
    case MapKind::SnowyMountains:
        addBirdFlock(scene, places);
        break;
    case MapKind::Desert:
        addLensFlares(scene, camera, places, true);
        break;
    case MapKind::City:
        addLensFlares(scene, camera, places, false);
        break;
    }
}

} // namespace content
