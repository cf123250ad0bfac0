/*
 * Checks what the game's sound and animation are doing: whether a source plays, how loud the
 * listener is and what an animator parameter holds. The checks only read state, and return an
 * empty string on a match or else what they saw. Those on an object first find it through the
 * driver, then its component, and stop with a message at the first step that fails.
 */
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"

#include <cmath>

namespace app {

using namespace engine;

void addSoundAndAnimCommands(ScriptDriver& d) {
    d.addCheck("expect playing", "OBJ ON:bool", "the AudioSource is (not) playing",
               [&d](const ScriptArgs& a) {
                   std::string err;
                   SceneObject* o = d.require(a.text("OBJ"), err);
                   if (!o)
                       return err;
                   auto* s = o->getComponent<AudioSource>();
                   if (!s)
                       return "'" + a.text("OBJ") + "' has no AudioSource";
                   // Passes when the two flags agree, so a silent source satisfies the check when
                   // ON is false.
                   return s->isPlaying() == a.flag("ON")
                              ? std::string()
                              : std::string("seen playing ") + (s->isPlaying() ? "true" : "false");
               });
    d.addCheck("expect volume", "VALUE:float TOL:float",
               "the listener's volume is within TOL of VALUE", [](const ScriptArgs& a) {
                   float seen = AudioListener::volume();
                   // The tolerance is inclusive and works both ways: with VALUE 0.5 and TOL 0.25,
                   // volumes from 0.25 to 0.75 pass.
                   return std::abs(seen - a.number("VALUE")) <= a.number("TOL")
                              ? std::string()
                              : "seen volume " + std::to_string(seen);
               });
    d.addCheck("expect anim", "OBJ PARAM VALUE", "the Animator's parameter has the value",
               [&d](const ScriptArgs& a) {
                   std::string err;
                   SceneObject* o = d.require(a.text("OBJ"), err);
                   if (!o)
                       return err;
                   auto* anim = o->getComponent<Animator>();
                   if (!anim)
                       return "'" + a.text("OBJ") + "' has no Animator";
                   FieldList fields;
                   // The animator lists its parameters as fields, which lets them be found by name
                   // and compared like those of any component. The list must outlive f, which was
                   // found in it.
                   anim->describe(fields);
                   const Field* f = fields.find(a.text("PARAM"));
                   if (!f)
                       return "no animator parameter '" + a.text("PARAM") + "'";
                   // Uses the same 0.001 tolerance as the field checks of the scene commands.
                   return fieldMatches(*f, a.text("VALUE"), 1e-3f) ? std::string()
                                                                   : "seen " + f->json();
               });
}

} // namespace app
