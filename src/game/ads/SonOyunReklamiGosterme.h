// The last-game promotion on the garage screen: an image and a button for the one game the
// studio's games list names in "SonOyun". The button comes on only once the icon has arrived
// and when the promoted game is not this game itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>

namespace game {

class SonOyunReklamiGosterme : public engine::Component {
    VQ_COMPONENT(SonOyunReklamiGosterme)
public:
    bool isInternet = false; // the check succeeded and the list is not read yet
    std::string IconAdres;
    std::string OyunAdres;
    engine::TexturePtr IconResim;
    engine::Ref<engine::SceneObject> ReklamImage_Obj;  // shows the icon
    engine::Ref<engine::SceneObject> ReklamButton_Obj; // opens the store page; off until ButonOpen
    /// The games-list address.
    std::shared_ptr<const Settings> settings;

    /// The connectivity check: downloads the games list (nothing happens on a failure).
    engine::Routine internetCheck();
    /// Reads the promoted game's icon and store addresses from the downloaded list.
    /// Returns false (with a warning) when the list names none.
    bool XmlData();
    /// Downloads the icon and shows it, then ButonOpen.
    engine::Routine ResimYukleme();
    /// Switches the promotion button on unless the promoted game is this game (the store
    /// address of the menu on "Canvas").
    void ButonOpen();
    /// Bound to the promotion button.
    void OpenURL();

    void onCreate() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    std::string listText_; // the body of the last successful check
};

} // namespace game
