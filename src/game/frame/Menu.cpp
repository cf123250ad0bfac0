/*
 * Moves the garage between its states by switching scene objects on and off, with no state
 * variable of its own. To change maps, a method writes the target name into a BlackScreen static
 * and then shows Black. Paint and ChangeScenetoCharacters first go through payWithAllowance, which
 * draws on the count PaintCar manages. The car body and material to paint come from
 * HumanController statics.
 */
#include "game/frame/Menu.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/App.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/frame/BlackScreen.h"
#include "game/frame/SceneNames.h"
#include "game/paint/PaintCar.h"
#include "game/world/CharacterMenu.h"
#include "game/world/Characters.h"
#include "game/world/HumanController.h"

namespace game {

using engine::SceneObject;

namespace {
// An empty reference is skipped, so a panel that is not set simply takes no part.
void show(engine::Ref<SceneObject>& o, bool shown) {
    if (SceneObject* obj = o.get())
        obj->setActive(shown);
}
} // namespace

void Menu::onStart() {
    if (settings)
        oyunURL = settings->OyunURL;
    show(PhonoSystem_Obj, false);
    RemainingPaintCount();
    show(HumanControllers_Obj, false);
    runtime().time().timeScale = 1.0f;
}

void Menu::RemainingPaintCount() {
    using engine::StoredPrefs;
    // The mark is written as a bool but read as an int, so granting only once relies on true
    // reading back as 1. Without the mark, each garage start would put the count back to 1.
    if (StoredPrefs::GetInt("BoyamaBaslangic") != 1) {
        StoredPrefs::SetInt(PaintCar::kCountKey, 1);
        StoredPrefs::SetBool("BoyamaBaslangic", true);
    }
    if (PaintCar* paint = paintCar.get())
        paint->BoyamaHakki("Guncelle");
}

void Menu::StartButton() {
    show(PhonoSystem_Obj, true);
    if (SceneObject* holder = Characters_Obj.get())
        if (auto* characters = holder->getComponent<Characters>())
            characters->SetTag();
    show(Menu_Obj, false);
    show(HumanControllers_Obj, true);
}

void Menu::Enter() {
    show(PhonoSystem_Obj, false);
    show(Scenes_Obj, true);
}

void Menu::Scenes_Passive() {
    show(Scenes_Obj, false);
    show(PhonoSystem_Obj, true);
}

void Menu::OpenScene(engine::Button& buton) {
    // The button object's name is the scene name, so renaming a button in the scene content
    // changes where it leads.
    BlackScreen::SceneName = buton.sceneObject().name();
    show(Black, true);
}

bool Menu::payWithAllowance() {
    if (!ReklamSikligiAyarlama::VideoOnOff)
        return true;
    // Without a paint workshop the payment is refused, as nothing can take a use off the count.
    PaintCar* paint = paintCar.get();
    return paint && paint->BoyamaHakki("Azalt");
}

void Menu::ChangeScenetoCharacters() {
    if (!payWithAllowance())
        return;
    CharacterMenu::isComeOtherScene = true;
    BlackScreen::SceneName = std::string(scenes::Characters);
    show(Black, true);
}

void Menu::Paint() {
    // Payment comes before any panel changes, so a refusal leaves the walking state as it was.
    if (!payWithAllowance())
        return;
    show(PhonoSystem_Obj, false);
    show(HumanControllers_Obj, false);
    show(CarPaint_Obj, true);
    show(Player_Obj, false);
    if (PaintCar* paint = paintCar.get())
        paint->EnterPaintingCar(HumanController::bodyMaterial, HumanController::carBody_Obj.get());
}

void Menu::PaintBack() {
    show(PhonoSystem_Obj, true);
    show(HumanControllers_Obj, true);
    show(CarPaint_Obj, false);
    show(Player_Obj, true);
    // The statics are read afresh, not remembered from Paint, so a change in between would reach
    // this call.
    if (PaintCar* paint = paintCar.get())
        paint->ExitPaintingCar(HumanController::bodyMaterial, HumanController::carBody_Obj.get());
}

void Menu::Rate() {
    engine::Browser::openUrl(oyunURL);
}

void Menu::Credits_ActivePasive(bool isActive) {
    show(Credits_Obj, isActive);
}

void Menu::HumanJump() {
    HumanController::JumpBool = true;
}

void Menu::ActivePassiveRewardVideoPanel(bool isOpenClose) {
    show(rewardVideoPanel, isOpenClose);
}

void Menu::Exit() {
    engine::App::quit();
}

void Menu::describe(engine::FieldList& f) {
    f.add("Menu_Obj", Menu_Obj);
    f.add("HumanControllers_Obj", HumanControllers_Obj);
    f.add("Credits_Obj", Credits_Obj);
    f.add("Scenes_Obj", Scenes_Obj);
    f.add("CarPaint_Obj", CarPaint_Obj);
    f.add("Characters_Obj", Characters_Obj);
    f.add("PhonoSystem_Obj", PhonoSystem_Obj);
    f.add("Black", Black);
    f.add("paintCar", paintCar);
    f.add("rewardVideoPanel", rewardVideoPanel);
    f.add("oyunURL", oyunURL);
}

// Player_Obj is static, so it is registered for the class here and not listed in describe.
static const engine::RegisterClassFields registered{"Menu", Menu::describeClass};

} // namespace game
