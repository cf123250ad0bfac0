// The games panel: one button per game of the studio's games list, in file order, each
// showing the game's icon and opening its store page. Every opening of the panel enables
// this component (it sits on the panel), which checks the list again: a loading placeholder
// stands for each game while the icons come in one after another, and without a connection
// the no-internet label shows instead. Closing the panel empties it.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class OyunGosterme : public engine::Component {
    VQ_COMPONENT(OyunGosterme)
public:
    /// One game of the list.
    struct Oyun {
        std::string Name;
        std::string IconAdres;
        std::string OyunAdres;
        engine::TexturePtr IconResim; // set once the icon has been downloaded
    };

    std::vector<Oyun> Oyunlar;
    int OyunSayisi = 0;
    engine::Ref<engine::SceneObject> butonPrefab;   // icon image, gameButton, size
    engine::Ref<engine::SceneObject> loadingPrefab; // a loading placeholder
    bool isInternet = false; // the check succeeded and the list is not read yet
    engine::Ref<engine::SceneObject> gamesPanel;
    engine::Ref<engine::SceneObject> NoInternet_Text;
    engine::Ref<engine::SceneObject> OyunlarimPanel;      // parent of the game buttons
    engine::Ref<engine::SceneObject> LoadingButtonsPanel; // parent of the placeholders
    /// The games-list address.
    std::shared_ptr<const Settings> settings;

    /// The connectivity check: downloads the games list; a failure shows the no-internet
    /// label and logs "No Internet!!".
    engine::Routine internetCheck();
    /// Reads the games from the downloaded list, in file order, the first kMaxGames of them
    /// (one warning line tells how many more the list had). An entry without an icon or a
    /// store address is left out (with a warning).
    void XmlData();
    /// One loading placeholder per game.
    void LoadButonKlonlama();
    /// Downloads the icons strictly one after another, making each game's button as soon as
    /// its icon is in. An icon that does not arrive or is not a PNG gets a placeholder
    /// picture.
    engine::Routine ResimYukleme();
    /// Makes the button of game i.
    void ButonKlonlama(int i);
    /// Opens (true) or closes and empties (false) the panel.
    void GamesPanel(bool AcKapa);

    void onEnable() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

    static constexpr const char* kNoInternetLog = "No Internet!!";
    /// Games the panel shows at most: a list of thousands would cost a button, a placeholder
    /// and an icon download each, and the garage its frame rate.
    static constexpr std::size_t kMaxGames = 64;

private:
    std::string listText_; // the body of the last successful check
};

} // namespace game
