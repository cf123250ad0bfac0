/*
 * Fills the games panel from the downloaded list. Enabling the component starts a download; its
 * text and the isInternet flag are handed to the next onUpdate, which parses the entries, puts up
 * one loading tile per game and starts the icon routine. That routine fetches the icons one after
 * another and adds each game's button as its icon arrives. Oyunlar and OyunSayisi are the state
 * these steps share, so parsing has to come before the rest.
 */
#include "game/ads/OyunGosterme.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ads/GamesList.h"
#include "game/ads/gameButton.h"

#include <algorithm>

namespace game {

using engine::SceneObject;

namespace {

// A reference that holds no object is passed over, so a panel or text may be left unset.
void show(const engine::Ref<SceneObject>& o, bool shown) {
    if (SceneObject* obj = o.get())
        obj->setActive(shown);
}

void destroyChildren(engine::Runtime& rt, const engine::Ref<SceneObject>& parent) {
    if (SceneObject* p = parent.get())
        for (const auto& child : p->children())
            rt.destroy(*child);
}

/// What a game button shows when its icon did not come: a grey tile with a darker frame.
engine::TexturePtr placeholderIcon() {
    // With n = 64 the frame covers pixels 0 to 3 and 60 to 63 on each axis, leaving a 56 by 56
    // middle.
    constexpr int n = 64;
    auto tex =
        std::make_shared<engine::Texture>(n, n, engine::TextureFormat::RGBA32, "PlaceholderIcon");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool frame = x < 4 || y < 4 || x >= n - 4 || y >= n - 4;
            tex->setPixel(x, y,
                          frame ? engine::Color::rgba8(70, 74, 84)
                                : engine::Color::rgba8(130, 136, 148));
        }
    tex->apply();
    return tex;
}

} // namespace

// Runs on every enabling, so showing the component again downloads the list anew.
void OyunGosterme::onEnable() {
    startRoutine(internetCheck());
}

void OyunGosterme::onUpdate() {
    // isInternet works as a one-time signal: the routine raises it when text has arrived, and it
    // is lowered below so that one download is built into buttons once.
    if (!isInternet)
        return;
    XmlData();
    LoadButonKlonlama();
    startRoutine(ResimYukleme());
    isInternet = false;
}

engine::Routine OyunGosterme::internetCheck() {
    show(NoInternet_Text, false);
    auto request = engine::WebRequest::get(settings ? settings->GamesListUrl : std::string(),
                                           engine::WebLimits::gamesList());
    co_await engine::WaitForRequest{request};
    if (request->error().empty()) {
        listText_ = request->text();
        isInternet = true;
    } else {
        isInternet = false;
        show(NoInternet_Text, true);
        engine::log::error(kNoInternetLog);
    }
}

void OyunGosterme::XmlData() {
    std::string text = std::move(listText_);
    // A moved-from string has unspecified contents, so it is cleared explicitly.
    listText_.clear();
    // The old list goes before parsing, so text that does not parse leaves no games and a count of
    // 0, and the later steps create nothing.
    Oyunlar.clear();
    OyunSayisi = 0;
    auto document = gameslist::parse(text);
    if (!document)
        return;
    auto nodes = document->selectNodes("/Oyunlar/Oyun");
    Oyunlar.reserve(std::min<std::size_t>(nodes.size(), kMaxGames));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Tested before an entry is read, so a list that exactly fills the limit gives no warning.
        // The remainder counts entries not reached: with a limit of 3 and five entries, the second
        // unusable, the loop stops at i = 4 and reports 1 left out.
        if (Oyunlar.size() == kMaxGames) {
            gameslist::warn(std::to_string(nodes.size()) + " games in the list; the panel shows " +
                            std::to_string(kMaxGames) + " and leaves out the other " +
                            std::to_string(nodes.size() - i));
            break;
        }
        const engine::XmlNode& node = nodes[i];
        // Numbered from 1 by position in the file, so skipped entries do not shift the numbers in
        // later warnings.
        std::string entry = "game " + std::to_string(i + 1);
        if (!node.hasAttribute("isim"))
            gameslist::warn(entry + " has no isim attribute; its button is shown all the same");
        Oyun game{.Name = node.attribute("isim")};
        auto icon = gameslist::childText(node, 0);
        auto store = gameslist::childText(node, 1);
        if (!icon || !store) {
            gameslist::warn(entry + " (\"" + game.Name +
                            "\") lacks its icon or store address; it gets no button");
            continue;
        }
        game.IconAdres = std::move(*icon);
        game.OyunAdres = std::move(*store);
        Oyunlar.push_back(std::move(game));
    }
    // Counted from the kept entries, not the nodes: five entries with one lacking an address give
    // 4. The tile and icon loops run up to this number.
    OyunSayisi = static_cast<int>(Oyunlar.size());
}

// These tiles go into their own panel, apart from the real buttons, and stay there until
// GamesPanel(false) clears them.
void OyunGosterme::LoadButonKlonlama() {
    SceneObject* prefab = loadingPrefab.get();
    SceneObject* parent = LoadingButtonsPanel.get();
    if (!prefab || !parent)
        return;
    for (int i = 0; i < OyunSayisi; ++i) {
        SceneObject& clone = runtime().instantiate(*prefab, &parent->transform());
        clone.setActive(true);
        clone.transform().setLocalScale({1, 1, 1});
    }
}

engine::Routine OyunGosterme::ResimYukleme() {
    for (int i = 0; i < OyunSayisi; ++i) {
        auto request = engine::WebRequest::get(Oyunlar[i].IconAdres, engine::WebLimits::icon());
        // The next request is not made until this one ends, so buttons appear in list order and a
        // slow icon holds back those after it.
        co_await engine::WaitForRequest{request};
        engine::TexturePtr icon = request->succeeded() ? request->texture() : nullptr;
        // Covers both a failed download and a reply that yields no texture; either way the game
        // still gets its button.
        if (!icon) {
            gameslist::warn("the icon of \"" + Oyunlar[i].Name + "\" (" + Oyunlar[i].IconAdres +
                            ") is not a usable picture; a placeholder stands in");
            icon = placeholderIcon();
        }
        Oyunlar[i].IconResim = std::move(icon);
        ButonKlonlama(i);
    }
}

void OyunGosterme::ButonKlonlama(int i) {
    SceneObject* prefab = butonPrefab.get();
    SceneObject* parent = OyunlarimPanel.get();
    // The index is checked along with the references because it addresses Oyunlar directly below.
    if (!prefab || !parent || i < 0 || i >= OyunSayisi)
        return;
    SceneObject& clone = runtime().instantiate(*prefab, &parent->transform());
    clone.setActive(true);
    // The store address goes on the clone's own gameButton, so each button carries its own link.
    if (auto* link = clone.getComponent<gameButton>())
        link->URL = Oyunlar[i].OyunAdres;
    clone.transform().setLocalScale({1, 1, 1});
    if (auto* image = clone.getComponent<engine::Image>())
        image->sprite = engine::Sprite::fromTexture(Oyunlar[i].IconResim);
}

void OyunGosterme::GamesPanel(bool AcKapa) {
    // Closing empties both panels as well as hiding them; opening only shows the panel, and the
    // buttons come from the download started by onEnable.
    if (!AcKapa) {
        destroyChildren(runtime(), OyunlarimPanel);
        destroyChildren(runtime(), LoadingButtonsPanel);
    }
    show(gamesPanel, AcKapa);
}

void OyunGosterme::describe(engine::FieldList& f) {
    // Computed on request as a JSON array of quoted names, such as ["A","B"]; the comma precedes
    // every name but the first, so an empty list gives [].
    f.addComputed("Oyunlar", engine::FieldKind::List, [this] {
        std::string s = "[";
        for (std::size_t i = 0; i < Oyunlar.size(); ++i)
            s += (i ? "," : "") + engine::json::quote(Oyunlar[i].Name);
        return s + "]";
    });
    f.add("OyunSayisi", OyunSayisi);
    f.add("butonPrefab", butonPrefab);
    f.add("loadingPrefab", loadingPrefab);
    f.add("isInternet", isInternet);
    f.add("gamesPanel", gamesPanel);
    f.add("NoInternet_Text", NoInternet_Text);
    f.add("OyunlarimPanel", OyunlarimPanel);
    f.add("LoadingButtonsPanel", LoadingButtonsPanel);
}

} // namespace game
