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

    // The lamps the car drives past first: ahead of the start, nearest first.
    std::vector<Vector3> heads;
    for (Vector3 h : places.streetLampHeads)
        if (h.z > places.spawnPosition.z + 5)
            heads.push_back(h);
    std::sort(heads.begin(), heads.end(), [&](Vector3 a, Vector3 b) {
        return Vector3::distance(a, places.spawnPosition) <
               Vector3::distance(b, places.spawnPosition);
    });
    heads.resize(std::min<std::size_t>(heads.size(), kLampFlares));
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SceneObject& o = scene.create("LampFlare" + std::to_string(i + 1));
        o.transform().setPosition(heads[i]);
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
