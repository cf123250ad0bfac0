/*
 * Feeds made-up touches, keys, axes, tilt and held buttons into the engine's Input service, so
 * that a script can play in the user's place. Handlers answer with an empty string when done or
 * with the text of the error. Most act at once on Input, while the two tap commands share one
 * helper that spreads a press and its release over frames of the driver. Commands that name an
 * object look it up through the driver first and feed nothing when it is missing.
 */
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace app {

using namespace engine;

void addInputCommands(ScriptDriver& d) {
    Runtime& rt = d.runtime();
    // Asks the runtime for the service at each use instead of keeping a reference to it. The
    // handlers below hold copies of this lambda, so the runtime has to outlive the driver's
    // commands.
    auto input = [&rt]() -> Input& { return rt.service<Input>(); };
    // A press on one frame and the release on the next, as a finger would.
    auto tapAt = [&d, input](Vector2 p) {
        // Taps use finger 0, the same one that a script moves with `touch down 0`.
        input().feedTouch(0, TouchPhase::Began, p);
        d.stepFrames(1);
        // The release is handed over as a callback so that it comes after the frame asked for
        // above; fed directly, it would land together with the press. The point is captured by
        // copy because the callback can run after tapAt has returned.
        d.then([input, p] {
            input().feedTouch(0, TouchPhase::Ended, p);
            return std::string();
        });
        // Gives the game a frame with the lifted finger before the script goes on.
        d.stepFrames(1);
    };
    d.addCommand("tap", "X:float Y:float", "taps the screen point (pixels, origin bottom left)",
                 [tapAt](const ScriptArgs& a) {
                     tapAt({a.number("X"), a.number("Y")});
                     return std::string();
                 });
    d.addCommand(
        "touch", "down ID:int[0,31] X:float Y:float", "puts finger ID down at the point",
        [input](const ScriptArgs& a) {
            input().feedTouch(a.integer("ID"), TouchPhase::Began, {a.number("X"), a.number("Y")});
            return std::string();
        });
    d.addCommand(
        "touch", "move ID:int[0,31] X:float Y:float", "moves finger ID to the point",
        [input](const ScriptArgs& a) {
            input().feedTouch(a.integer("ID"), TouchPhase::Moved, {a.number("X"), a.number("Y")});
            return std::string();
        });
    d.addCommand("touch", "up ID:int[0,31]", "lifts finger ID", [input](const ScriptArgs& a) {
        int finger = a.integer("ID");
        const Touch* t = input().findTouch(finger);
        // The finger lifts where it last was, so no point has to be typed. With no such touch, a
        // default Vector2 is passed instead.
        input().feedTouch(finger, TouchPhase::Ended, t ? t->position : Vector2{});
        return std::string();
    });
    d.addCommand("tap-world", "OBJ", "taps where the main camera sees the object",
                 [&d, tapAt](const ScriptArgs& a) {
                     std::string err;
                     SceneObject* o = d.require(a.text("OBJ"), err);
                     if (!o)
                         return err;
                     Camera* cam = Camera::main();
                     if (!cam)
                         return std::string("no main camera");
                     Vector3 p = cam->worldToScreenPoint(o->transform().position());
                     // The z of a screen point is its depth from the camera; at zero or below, the
                     // object lies level with the camera or behind it, and x and y give no point
                     // to tap.
                     if (p.z <= 0)
                         return "the main camera does not see '" + a.text("OBJ") + "'";
                     tapAt({p.x, p.y});
                     return std::string();
                 });
    d.addCommand("axis", "NAME VALUE:float", "holds the input axis at VALUE",
                 [input](const ScriptArgs& a) {
                     input().setAxisOverride(a.text("NAME"), a.number("VALUE"));
                     return std::string();
                 });
    d.addCommand("key", "NAME STATE:down|up", "presses or releases the key",
                 [input](const ScriptArgs& a) {
                     // The form admits only down and up, so whatever is not "down" is a release.
                     input().feedKey(a.text("NAME"), a.text("STATE") == "down");
                     return std::string();
                 });
    d.addCommand("tilt", "X:float Y:float Z:float", "sets the accelerometer",
                 [input](const ScriptArgs& a) {
                     input().setTilt({a.number("X"), a.number("Y"), a.number("Z")});
                     return std::string();
                 });
    d.addCommand("hold", "OBJ ON:bool", "holds (or releases) the on-screen button",
                 [&d, input](const ScriptArgs& a) {
                     std::string err;
                     // Input knows the button by the name of the object found, not by the text the
                     // script used to find it.
                     if (SceneObject* o = d.require(a.text("OBJ"), err))
                         input().setButtonHeld(o->name(), a.flag("ON"));
                     return err;
                 });
}

} // namespace app
