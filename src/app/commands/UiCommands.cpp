/*
 * Registers script commands that work the UI (click, slider, toggle, type) and checks that read
 * what it shows (text, sprite, colour). Each lambda looks its object up when it runs, not when it
 * is registered, and returns an empty string on success or the reason for the failure. Apart from
 * the click, they share one helper that finds the object and its component. The lambdas keep
 * references to the driver, and the click also to the runtime, so both must outlive the registered
 * commands.
 */
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiService.h"

#include <cmath>

namespace app {

using namespace engine;

namespace {

// Finds the object, then its component T. On null the caller must return err, which went to
// require for the lookup or was filled here. T decides what is searched for, while `what` is only
// the word put in the message, so the two must be kept in step.
template <class T>
T* need(ScriptDriver& d, const std::string& ref, std::string& err, const char* what) {
    SceneObject* o = d.require(ref, err);
    if (!o)
        return nullptr;
    T* c = o->getComponent<T>();
    if (!c)
        err = std::string("'") + ref + "' has no " + what;
    return c;
}

} // namespace

void addUiCommands(ScriptDriver& d) {
    Runtime& rt = d.runtime();
    d.addCommand("click", "OBJ", "clicks the control (it must be shown and interactable)",
                 [&d, &rt](const ScriptArgs& a) {
                     const std::string& ref = a.text("OBJ");
                     std::string err;
                     // The phone's buttons share their names with its screens ("Camera").
                     SceneObject* o = d.require(ref, err, [](const SceneObject& c) {
                         return c.getComponent<Selectable>() != nullptr;
                     });
                     if (!o)
                         return err;
                     auto* s = o->getComponent<Selectable>();
                     // Checked again before s is used, so this code doesn't depend on how require
                     // applies the filter.
                     if (!s)
                         return "'" + ref + "' is not a control";
                     // Tested before interactable, so a control that is both hidden and disabled
                     // is reported as hidden.
                     if (!o->activeInHierarchy())
                         return "'" + ref + "' is hidden";
                     if (!s->isInteractable())
                         return "'" + ref + "' is not interactable";
                     // Set before click(), so code that runs during the click already finds this
                     // object as the pressed one.
                     rt.service<UiService>().setCurrentPressed(o);
                     s->click();
                     return std::string();
                 });
    d.addCommand("slider", "OBJ VALUE:float", "sets the slider", [&d](const ScriptArgs& a) {
        std::string err;
        if (auto* s = need<Slider>(d, a.text("OBJ"), err, "Slider"))
            s->setValue(a.number("VALUE"));
        // One return serves both outcomes: err is still empty when the slider was found.
        return err;
    });
    d.addCommand("toggle", "OBJ ON:bool", "sets the toggle", [&d](const ScriptArgs& a) {
        std::string err;
        if (auto* t = need<Toggle>(d, a.text("OBJ"), err, "Toggle"))
            t->setIsOn(a.flag("ON"));
        return err;
    });
    d.addCommand("type", "OBJ TEXT", "types the text into the input field and ends the edit",
                 [&d](const ScriptArgs& a) {
                     std::string err;
                     if (auto* f = need<InputField>(d, a.text("OBJ"), err, "InputField")) {
                         f->setText(a.text("TEXT"));
                         // The edit ends only after the new text is in place, so whatever reacts
                         // to the end of the edit sees TEXT.
                         f->endEdit();
                     }
                     return err;
                 });

    // --- checks --------------------------------------------------------------------------
    d.addCheck("expect text", "OBJ TEXT", "the Text shows exactly TEXT", [&d](const ScriptArgs& a) {
        std::string err;
        auto* t = need<Text>(d, a.text("OBJ"), err, "Text");
        if (!t)
            return err;
        return t->text == a.text("TEXT") ? std::string() : "seen \"" + t->text + "\"";
    });
    d.addCheck("expect sprite", "OBJ NAME", "the Image shows the sprite (none: no sprite)",
               [&d](const ScriptArgs& a) {
                   std::string err;
                   auto* img = need<Image>(d, a.text("OBJ"), err, "Image");
                   if (!img)
                       return err;
                   // An Image without a sprite is read as "none", so NAME none passes for it and
                   // the name is not read through a null sprite.
                   std::string seen = img->sprite ? img->sprite->name() : "none";
                   return seen == a.text("NAME") ? std::string() : "seen sprite '" + seen + "'";
               });
    d.addCheck("expect color", "OBJ R:float G:float B:float A:float TOL:float",
               "the graphic's colour is within TOL of R G B A", [&d](const ScriptArgs& a) {
                   std::string err;
                   auto* g = need<Graphic>(d, a.text("OBJ"), err, "Graphic");
                   if (!g)
                       return err;
                   Color c = g->color;
                   float tol = a.number("TOL");
                   // Each channel must be within TOL by itself. With R 0.5 and TOL 0.1, a red of
                   // 0.55 passes, while 0.7 fails even if G, B and A match exactly.
                   bool ok = std::abs(c.r - a.number("R")) <= tol &&
                             std::abs(c.g - a.number("G")) <= tol &&
                             std::abs(c.b - a.number("B")) <= tol &&
                             std::abs(c.a - a.number("A")) <= tol;
                   return ok ? std::string() : "seen colour " + toString(c);
               });
}

} // namespace app
