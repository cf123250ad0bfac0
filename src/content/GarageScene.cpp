// "Garage": the hall with the four cars parked, the characters, the walking controls, the
// select-car and paint buttons, the map list and the fade objects.
#include "content/GameScenes.h"

#include "content/Controls.h"
#include "content/ModeButtons.h"
#include "content/NoteLabel.h"
#include "content/SceneKit.h"
#include "content/cars/CarFactory.h"
#include "content/characters/CharacterFactory.h"
#include "content/paint/PaintWorkshop.h"
#include "content/phone/PhoneContent.h"
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/Menu.h"
#include "game/frame/SceneNames.h"
#include "game/paint/PaintCar.h"
#include "game/world/CarSpawn.h"
#include "game/world/Characters.h"
#include "game/world/FollowCamera.h"
#include "game/world/HumanController.h"

namespace content {

using namespace engine;

namespace {

/// The map list: one button per map, each named after its scene.
SceneObject& addMapList(SceneObject& canvas, Ref<game::Menu> menu) {
    SceneObject& panel = ui::panel(canvas, "Scenes", {.anchor = {0.5f, 0.5f}, .size = {760, 420}});
    ui::image(panel, "Background", {.stretch = true}, Color::rgba8(16, 18, 26, 225)).raycastTarget =
        true;
    ui::label(panel, "Title", "Where to?",
              {.anchor = {0.5f, 1}, .position = {0, -45}, .size = {600, 60}}, 36)
        .color = Color::white();
    const char* labels[] = {"CITY", "FOREST", "DESERT", "SNOWY MOUNTAINS"};
    for (int i = 0; i < 4; ++i) {
        std::string scene(game::scenes::kAll[2 + i]);
        float x = (i % 2 == 0) ? -180.0f : 180.0f;
        float y = (i < 2) ? 30.0f : -90.0f;
        Button& b = ui::button(panel, scene, labels[i], {.position = {x, y}, .size = {320, 90}});
        b.addListener([menu](Button& pressed) {
            if (game::Menu* m = menu.get())
                m->OpenScene(pressed);
        });
    }
    Button& close = ui::button(panel, "Close", "X",
                               {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}});
    close.addListener([menu](Button&) {
        if (game::Menu* m = menu.get())
            m->Scenes_Passive();
    });
    addModeButtons(panel);
    return panel;
}

} // namespace

void buildGarageScene(Scene& s) {
    Runtime& rt = s.runtime();
    GaragePlaces hall = buildGarageHall(s);
    Camera& cam = addMainCamera(s, hall.cameraPosition, hall.cameraEuler, Color::rgba8(60, 64, 72));
    cam.sceneObject().addComponent<game::FollowCamera>();

    for (std::size_t i = 0; i < hall.bays.size(); ++i)
        makeParkedCar(s, kAllCarModels[i], hall.bays[i].position, hall.bays[i].yawDeg);

    SceneObject& spawnObj = s.create("CarSpawn");
    auto& spawn = spawnObj.addComponent<game::CarSpawn>();
    spawn.spawnCar = false; // in the garage the list only names the cars
    for (SceneObject* t : makeCarTemplates(rt))
        spawn.Cars.emplace_back(t);

    SceneObject& canvas = addCanvas(s, "Canvas", 0);
    WalkingControls walk = addWalkingControls(canvas);

    SceneObject& holder = s.create("Characters");
    holder.addComponent<game::Characters>();
    const auto& looks = characterLooks();
    for (std::size_t i = 0; i < looks.size(); ++i) {
        CharacterRig rig = makeCharacter(holder, looks[i]);
        rig.root->transform().setPosition(hall.characterStart); // only the chosen one stays
        rig.root->transform().setEulerAngles({0, hall.characterYawDeg, 0});
        auto& human = rig.root->addComponent<game::HumanController>();
        human.HumanAnimator = rig.animator;
        human.SelectCar_Button = walk.selectCar;
        human.Paint_Button = walk.paint;
        human.CarSpawn_Obj = &spawnObj;
    }

    SceneObject& fadeOut = addFadeObjects(s, true);
    SceneObject& menuObj = s.create("Menu");
    auto& menu = menuObj.addComponent<game::Menu>();
    Ref<game::Menu> menuRef(menu);
    menu.HumanControllers_Obj = walk.root;
    menu.Characters_Obj = &holder;
    menu.Black = &fadeOut;
    menu.Scenes_Obj = &addMapList(canvas, menuRef);
    menu.paintCar = buildPaintWorkshop(s, canvas).paintCar;
    menu.PhonoSystem_Obj = buildPhone(s, cam.sceneObject()).system;

    auto onClick = [menuRef](SceneObject* o, std::function<void(game::Menu&)> fn) {
        if (auto* b = o ? o->getComponent<Button>() : nullptr)
            b->addListener([menuRef, fn](Button&) {
                if (game::Menu* m = menuRef.get())
                    fn(*m);
            });
    };
    onClick(walk.selectCar, [](game::Menu& m) { m.Enter(); });
    if (Transform* jump = walk.root->transform().find("Jump"))
        onClick(&jump->sceneObject(), [](game::Menu& m) { m.HumanJump(); });
    styleButtons(canvas);
    addTextNote(s);
}

} // namespace content
