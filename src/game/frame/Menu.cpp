#include "game/frame/Menu.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Button.h"
#include "game/frame/BlackScreen.h"
#include "game/paint/PaintCar.h"
#include "game/world/Characters.h"
#include "game/world/HumanController.h"

namespace game {

using engine::SceneObject;

namespace {
void show(engine::Ref<SceneObject>& o, bool shown) {
    if (SceneObject* obj = o.get())
        obj->setActive(shown);
}
} // namespace

void Menu::onStart() {
    show(Scenes_Obj, false);
    RemainingPaintCount();
    if (startAtOnce)
        StartButton();
}

void Menu::StartButton() {
    show(PhonoSystem_Obj, true);
    if (SceneObject* holder = Characters_Obj.get())
        if (auto* characters = holder->getComponent<Characters>())
            characters->SetTag();
    show(Menu_Obj, false);
    show(HumanControllers_Obj, true);
}

void Menu::RemainingPaintCount() {
    using engine::StoredPrefs;
    if (StoredPrefs::GetInt("BoyamaBaslangic") != 1) {
        StoredPrefs::SetInt(PaintCar::kCountKey, 1);
        StoredPrefs::SetBool("BoyamaBaslangic", true);
    }
    if (PaintCar* paint = paintCar.get())
        paint->BoyamaHakki("Guncelle");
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
    BlackScreen::SceneName = buton.sceneObject().name();
    show(Black, true);
}

void Menu::HumanJump() {
    HumanController::JumpBool = true;
}

void Menu::describe(engine::FieldList& f) {
    f.add("Menu_Obj", Menu_Obj);
    f.add("HumanControllers_Obj", HumanControllers_Obj);
    f.add("Scenes_Obj", Scenes_Obj);
    f.add("Characters_Obj", Characters_Obj);
    f.add("PhonoSystem_Obj", PhonoSystem_Obj);
    f.add("Black", Black);
    f.add("paintCar", paintCar);
    f.add("startAtOnce", startAtOnce);
}

static const engine::RegisterClassFields registered{"Menu", Menu::describeClass};

} // namespace game
