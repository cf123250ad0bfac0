// "Characters": the selection stage with the three characters on the turntable, the spot
// turning to the highlighted one, and the Left / Right / Select buttons.
#include "content/GameScenes.h"

#include "content/OptionsPanel.h"
#include "content/SceneKit.h"
#include "content/characters/CharacterFactory.h"
#include "content/worlds/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiFactory.h"
#include "game/world/CharacterMenu.h"
#include "game/world/Characters.h"

namespace content {

using namespace engine;

// Builds the stage first, since its places position the camera, the spot and the characters. The
// menu component is then filled character by character, and the buttons that drive it come last.
void buildCharactersScene(Scene& s) {
    const auto& looks = characterLooks();
    StagePlaces stage = buildCharacterStage(s, static_cast<int>(looks.size()));
    addMainCamera(s, stage.cameraPosition, stage.cameraEuler, Color::rgba8(26, 30, 44));

    SceneObject& holder = s.create("Characters");
    auto& characters = holder.addComponent<game::Characters>();
    SceneObject& menuObj = s.create("CharacterMenu");
    auto& menu = menuObj.addComponent<game::CharacterMenu>();
    menu.color1 = Color::rgba8(18, 20, 30);
    menu.color2 = Color::white();
    menu.spotAngleValues = stage.spotAngleValues;
    // Looked up by name, so the stage builder has to run before this line.
    menu.spot = s.root("Spot");
    // The index ties everything together: look 2 stands at stands[2], and its material and
    // animator are pushed third. Skipping a look in one list would shift the later characters
    // against the others.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        CharacterRig rig = makeCharacter(holder, looks[i]);
        rig.root->transform().setPosition(stage.stands[i]);
        rig.root->transform().setEulerAngles({0, stage.standYawDeg, 0});
        menu.orginal_Materials.push_back(rig.material);
        menu.animators.push_back(rig.animator);
        // The end of the cheer unlocks the left and right buttons.
        Ref<game::Characters> unlock(characters);
        // The handler outlives this function, so it keeps its own Ref and does nothing if the
        // component is gone when the cheer ends.
        rig.events->onCheerEnd = [unlock] {
            if (game::Characters* c = unlock.get())
                c->ChangeBool();
        };
    }

    SceneObject& canvas = addCanvas(s, "Canvas", 0);
    ui::label(canvas, "Title", "Choose your driver",
              {.anchor = {0.5f, 1}, .position = {0, -70}, .size = {800, 80}}, 44)
        .color = Color::white();
    Ref<game::CharacterMenu> m(menu);
    // m and fn are captured by value because the listener runs long after this function has
    // returned. The menu is fetched anew on each click and may be gone by then.
    auto bind = [m](Button& b, std::function<void(game::CharacterMenu&)> fn) {
        b.addListener([m, fn](Button&) {
            if (game::CharacterMenu* menu = m.get())
                fn(*menu);
        });
    };
    // Both arrows call the same method; the flag gives the direction, true for right.
    bind(ui::button(canvas, "Left", "<",
                    {.anchor = {0, 0.5f}, .position = {120, 0}, .size = {140, 140}}),
         [](game::CharacterMenu& menu) { menu.RightLeftChange(false); });
    bind(ui::button(canvas, "Right", ">",
                    {.anchor = {1, 0.5f}, .position = {-120, 0}, .size = {140, 140}}),
         [](game::CharacterMenu& menu) { menu.RightLeftChange(true); });
    bind(ui::button(canvas, "Select", "SELECT",
                    {.anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 100}}),
         [](game::CharacterMenu& menu) { menu.SelectChar(); });
    // Needs the three buttons to be there already, as it styles those it finds under the canvas.
    styleButtons(canvas);
    addFadeObjects(s, false);
    addMainMusic(s);
}

} // namespace content
