// "Garage": the hall with the four cars parked, the characters, the walking controls, the
// select-car and paint buttons, the map list and the fade objects.
#include "content/GameScenes.h"

#include "content/Controls.h"
#include "content/NoteLabel.h"
#include "content/OptionsPanel.h"
#include "content/SceneKit.h"
#include "content/ads/GarageAds.h"
#include "content/cars/CarFactory.h"
#include "content/characters/CharacterFactory.h"
#include "content/frame/GarageMenu.h"
#include "content/garage/GarageGuide.h"
#include "content/garage/MapPictures.h"
#include "content/paint/PaintWorkshop.h"
#include "content/phone/PhoneContent.h"
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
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

void buildGarageScene(Scene& s) {
    Runtime& rt = s.runtime();
    GaragePlaces hall = buildGarageHall(s);
    Camera& cam = addMainCamera(s, hall.cameraPosition, hall.cameraEuler, Color::rgba8(60, 64, 72));
    cam.sceneObject().addComponent<game::FollowCamera>();

    // The character picks among three cars by name, so the garage parks exactly those three
    // and names only them: every car the player can walk up to is the car that spawns. The
    // fourth bay stays empty.
    constexpr std::size_t kChoosableCars = 3;
    for (std::size_t i = 0; i < kChoosableCars; ++i)
        makeParkedCar(s, kAllCarModels[i], hall.bays[i].position, hall.bays[i].yawDeg);

    SceneObject& spawnObj = s.create("CarSpawn");
    auto& spawn = spawnObj.addComponent<game::CarSpawn>();
    spawn.spawnCar = false; // in the garage the list only names the cars
    for (CarModel model : {CarModel::Roadster, CarModel::Pickup, CarModel::Rally})
        spawn.Cars.emplace_back(&makeCarTemplate(rt, model));

    SceneObject& canvas = addCanvas(s, "Canvas", 0);
    WalkingControls walk = addWalkingControls(canvas);

    SceneObject& holder = s.create("Characters");
    holder.addComponent<game::Characters>();
    const auto& looks = characterLooks();
    int chosen = StoredPrefs::GetInt("selectedChar");
    if (chosen < 0 || chosen >= static_cast<int>(looks.size()))
        chosen = 0;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        CharacterRig rig = makeCharacter(holder, looks[i]);
        rig.root->transform().setPosition(hall.characterStart); // only the chosen one stays
        rig.root->transform().setEulerAngles({0, hall.characterYawDeg, 0});
        // Behind the menu only the chosen one stands there; Start keeps it and drops the rest.
        rig.root->setActive(static_cast<int>(i) == chosen);
        auto& human = rig.root->addComponent<game::HumanController>();
        human.HumanAnimator = rig.animator;
        human.SelectCar_Button = walk.selectCar;
        human.Paint_Button = walk.paint;
        human.CarSpawn_Obj = &spawnObj;
    }

    addMainMusic(s);
    SceneObject& fadeOut = addFadeObjects(s, true);
    auto& menu = canvas.addComponent<game::Menu>();
    Ref<game::Menu> menuRef(menu);
    menu.HumanControllers_Obj = walk.root;
    menu.Characters_Obj = &holder;
    menu.Black = &fadeOut;
    menu.settings = rt.resources().load<game::Settings>("Settings");
    PaintWorkshop workshop = buildPaintWorkshop(s, canvas, menuRef, cam.sceneObject());
    menu.CarPaint_Obj = workshop.screen;
    menu.paintCar = workshop.paintCar;
    buildGarageMenu(canvas, menu);
    addMapPictures(canvas);
    buildGarageGuide(canvas, walk);
    onMenuClick(walk.selectCar, menuRef, [](game::Menu& m) { m.Enter(); });
    onMenuClick(walk.paint, menuRef, [](game::Menu& m) { m.Paint(); });
    menu.PhonoSystem_Obj = buildPhone(s, cam.sceneObject()).system;
    if (Transform* jump = walk.root->transform().find("Jump"))
        onMenuClick(&jump->sceneObject(), menuRef, [](game::Menu& m) { m.HumanJump(); });
    styleButtons(canvas);
    addTextNote(s);
    buildGarageAds(s, canvas);
}

} // namespace content
