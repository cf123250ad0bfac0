/*
 * Promotes one game through a chain of steps: onCreate starts the list download, onUpdate reads
 * the addresses once the text is in, ResimYukleme fetches the icon and ButonOpen decides about the
 * button. A step that fails ends the chain, and the button is then left as it was. The two
 * downloads are routines, and isInternet hands the first one's result to onUpdate.
 */
#include "game/ads/SonOyunReklamiGosterme.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Browser.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ads/GamesList.h"
#include "game/frame/Menu.h"

namespace game {

void SonOyunReklamiGosterme::onCreate() {
    startRoutine(internetCheck());
}

void SonOyunReklamiGosterme::onUpdate() {
    if (!isInternet)
        return;
    if (XmlData())
        startRoutine(ResimYukleme());
    // Lowered whether or not XmlData found a game, so one download is read a single time.
    isInternet = false;
}

engine::Routine SonOyunReklamiGosterme::internetCheck() {
    auto request = engine::WebRequest::get(settings ? settings->GamesListUrl : std::string(),
                                           engine::WebLimits::gamesList());
    co_await engine::WaitForRequest{request};
    // No suspension point lies between raising the flag and storing the text, so the routine does
    // not pause with the flag up and the text still missing.
    isInternet = request->error().empty();
    if (isInternet)
        listText_ = request->text();
}

bool SonOyunReklamiGosterme::XmlData() {
    std::string text = std::move(listText_);
    listText_.clear();
    auto document = gameslist::parse(text);
    if (!document)
        return false;
    engine::XmlNode last = document->selectSingle("/Oyunlar/SonOyun");
    if (!last) {
        gameslist::warn("no SonOyun element; no game is promoted");
        return false;
    }
    auto icon = gameslist::childText(last, 0);
    auto store = gameslist::childText(last, 1);
    // Both addresses must be present before either field is assigned, so an incomplete entry
    // leaves IconAdres and OyunAdres unchanged.
    if (!icon || !store) {
        gameslist::warn("SonOyun lacks its icon or store address; no game is promoted");
        return false;
    }
    IconAdres = std::move(*icon);
    OyunAdres = std::move(*store);
    return true;
}

engine::Routine SonOyunReklamiGosterme::ResimYukleme() {
    auto request = engine::WebRequest::get(IconAdres, engine::WebLimits::icon());
    co_await engine::WaitForRequest{request};
    // A failed request and a body that gives no texture both end as a null icon, so one test
    // covers them.
    engine::TexturePtr icon = request->succeeded() ? request->texture() : nullptr;
    if (!icon) {
        gameslist::warn("the promoted game's icon (" + IconAdres +
                        ") is not a usable picture; no game is promoted");
        co_return;
    }
    IconResim = std::move(icon);
    if (engine::SceneObject* o = ReklamImage_Obj.get())
        if (auto* image = o->getComponent<engine::Image>())
            image->sprite = engine::Sprite::fromTexture(IconResim);
    // Comes last so that the picture is already set when the button appears.
    ButonOpen();
}

void SonOyunReklamiGosterme::ButonOpen() {
    // This game's own store page is the one the garage menu's rate button opens.
    engine::SceneObject* canvas = runtime().find("Canvas");
    // A missing canvas and a canvas without a Menu both give null here and share the warning
    // below.
    const Menu* menu = canvas ? canvas->getComponent<Menu>() : nullptr;
    if (!menu) {
        engine::log::warning("The promotion needs the garage menu on \"Canvas\" to tell this game "
                             "from the promoted one; its button stays off");
        return;
    }
    // The addresses are compared as exact text, so the same page written with an extra parameter
    // would count as another game.
    if (menu->oyunURL == OyunAdres)
        return; // the promoted game is this one
    if (engine::SceneObject* button = ReklamButton_Obj.get())
        button->setActive(true);
}

void SonOyunReklamiGosterme::OpenURL() {
    engine::Browser::openUrl(OyunAdres);
}

void SonOyunReklamiGosterme::describe(engine::FieldList& f) {
    f.add("isInternet", isInternet);
    f.add("IconAdres", IconAdres);
    f.add("OyunAdres", OyunAdres);
    f.add("IconResim", IconResim);
    f.add("ReklamImage_Obj", ReklamImage_Obj);
    f.add("ReklamButton_Obj", ReklamButton_Obj);
}

} // namespace game
