/*
 * Keeps one index, selectedChar, and derives the rest from it: the spot's target angle in finish,
 * and which material is lit. The start and the arrow buttons both set the index, then finish, then
 * call ChangeCharacter, while onUpdate only eases the spot towards finish. The static changeable
 * flag gates the buttons: highlighting closes it and Characters::ChangeBool opens it.
 */
#include "game/world/CharacterMenu.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/frame/SceneNames.h"

namespace game {

using namespace engine;

void CharacterMenu::onCreate() {
    if (StoredPrefs::GetBool("CharacterSelected") && !isComeOtherScene) {
        leaving_ = true;
        runtime().loadScene(std::string(scenes::Garage));
    }
}

void CharacterMenu::onStart() {
    // Once the garage has been requested, the start must not recolour materials or play a cheer.
    if (leaving_)
        return;
    DoOrginaltoMaterials();
    selectedChar = StoredPrefs::GetInt("selectedChar");
    int count = static_cast<int>(orginal_Materials.size());
    if (selectedChar < 0 || selectedChar >= count) // a store from a build with more characters
        selectedChar = 0;
    finish = spotAngleFor(selectedChar);
    ChangeCharacter();
}

// An index without an angle returns the current finish, so the spot stays where it was heading.
float CharacterMenu::spotAngleFor(int index) const {
    return index >= 0 && index < static_cast<int>(spotAngleValues.size()) ? spotAngleValues[index]
                                                                          : finish;
}

void CharacterMenu::onUpdate() {
    if (leaving_)
        return;
    SceneObject* s = spot.get();
    if (!s)
        return;
    // At 60 frames a second the factor is 9 / 60 = 0.15, so a gap of 40 degrees closes by 6 in one
    // frame and ever more slowly after that.
    Vector3 e = s->transform().eulerAngles();
    // Plain angle values, no wrapping at 360 degrees.
    float y = math::lerp(e.y, finish, 9.0f * runtime().time().deltaTime());
    s->transform().setEulerAngles({e.x, y, e.z});
}

void CharacterMenu::DoOrginaltoMaterials() {
    for (auto& m : orginal_Materials)
        if (m) {
            m->setShader("Standard");
            m->setColor(color2);
        }
}

void CharacterMenu::ChangeCharacter() {
    for (int i = 0; i < static_cast<int>(orginal_Materials.size()); ++i) {
        Material* m = orginal_Materials[i].get();
        // A missing material skips the whole entry: if it belongs to the selected character, no
        // cheer plays and the lock is not set.
        if (!m)
            continue;
        if (i == selectedChar) {
            m->setShader("Standard");
            m->setColor(color2);
            if (i < static_cast<int>(animators.size()))
                if (Animator* a = animators[i].get())
                    a->play("Oley");
            changeable = false;
        } else {
            m->setShader("Unlit/Color");
            m->setColor(color1);
        }
    }
}

void CharacterMenu::RightLeftChange(bool RightLeft) {
    if (!changeable)
        return;
    selectedChar += RightLeft ? 1 : -1;
    int count = static_cast<int>(orginal_Materials.size());
    // With four characters, right from 3 gives 4 and wraps to 0, and left from 0 gives -1 and
    // wraps to 3.
    if (selectedChar == count)
        selectedChar = 0;
    else if (selectedChar < 0)
        selectedChar = count - 1;
    finish = spotAngleFor(selectedChar);
    ChangeCharacter();
}

void CharacterMenu::SelectChar() {
    StoredPrefs::SetBool("CharacterSelected", true);
    StoredPrefs::SetInt("selectedChar", selectedChar);
    // The silhouette look is written into the materials themselves, so it is undone before the
    // scene changes.
    DoOrginaltoMaterials();
    runtime().loadScene(std::string(scenes::Garage));
}

void CharacterMenu::describe(FieldList& f) {
    f.add("orginal_Materials", orginal_Materials);
    f.add("animators", animators);
    f.add("color1", color1);
    f.add("color2", color2);
    f.add("selectedChar", selectedChar);
    f.add("spot", spot);
    f.add("spotAngleValues", spotAngleValues);
    f.add("finish", finish);
}

void CharacterMenu::describeClass(FieldList& f) {
    f.add("changeable", changeable);
    f.add("isComeOtherScene", isComeOtherScene);
}

static const engine::RegisterClassFields registered{"CharacterMenu", CharacterMenu::describeClass};

} // namespace game
