// The ads and cross-promotion of the garage and the maps.
//
// Garage: "AdsManager" (ad frequency, banner, ad buttons), the rewarded-video button
// "RewardButton" at the top right (hidden while painting), the "MoreGames" button that opens
// the "GamesPanel" (closed by "CloseGamesPanel"; inside, the label "NoInternet" and the
// parents "OyunlarimPanel" and "LoadingButtonsPanel"), and the last-game promotion
// "ReklamImage" with its button "ReklamButton" (both hidden with the map list and while
// painting). The button "Start" also asks for an interstitial, as "Save" and the four map
// buttons do where they are built. Maps: "AdsManager" with the banner.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {

/// Call last when building the garage, so that the buttons it binds exist.
void buildGarageAds(engine::Scene& scene, engine::SceneObject& canvas);
void buildMapAds(engine::Scene& scene);

} // namespace content
