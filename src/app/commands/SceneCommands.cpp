/*
 * Lets a script step frames, change objects, fields and the scene, and then check what came of it.
 * Handlers return an empty string when all went well; other text is the error, or what a check saw
 * instead. Object names are resolved by the driver, and the static and per-object field commands
 * meet in the same two helpers, setField and checkField. The handlers hold the driver or the
 * runtime by reference, so both must outlive the command table.
 */
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <cmath>
#include <fstream>

namespace app {

using engine::SceneObject;

namespace {

// Takes the result of a field lookup as it is, null included. The tests go from missing field to
// missing setter to a value that the setter refuses, and their order matters: f->set may be called
// only after the first two.
std::string setField(const engine::Field* f, const std::string& value, const std::string& name) {
    if (!f)
        return "no field '" + name + "'";
    if (!f->set)
        return "field '" + name + "' is read-only";
    return f->set(value) ? std::string() : "bad value '" + value + "' for " + name;
}

// Numbers match within 0.001, as a value typed in a script seldom equals a computed float exactly.
// On a mismatch the answer shows the field as JSON, or "null" when the field has no json function.
std::string checkField(const engine::Field* f, const std::string& want, const std::string& name) {
    if (!f)
        return "no field '" + name + "'";
    if (engine::fieldMatches(*f, want, 1e-3f))
        return {};
    return "seen " + (f->json ? f->json() : std::string("null"));
}

// Counts lines, not occurrences: a line that holds the text twice adds 1. The search is
// case-sensitive, and an empty text is found in every line.
int logCount(const std::string& text) {
    int n = 0;
    for (auto& line : engine::log::history())
        if (line.text.find(text) != std::string::npos)
            ++n;
    return n;
}

// Shared by both forms of `expect near`. The limit itself passes: (0, 0, 0) and (3, 4, 0) are 5
// apart, so a tolerance of 5 is met and one of 4.9 is not.
std::string seenPosition(engine::Vector3 p, engine::Vector3 want, float tol) {
    float d = engine::Vector3::distance(p, want);
    return d <= tol ? std::string()
                    : "seen position " + engine::toString(p) + ", " + std::to_string(d) + " away";
}

} // namespace

void addSceneCommands(ScriptDriver& d) {
    engine::Runtime& rt = d.runtime();
    d.addCommand("frames", "N:int[0,1000000]", "steps N frames", [&d](const ScriptArgs& a) {
        d.stepFrames(a.integer("N"));
        return std::string();
    });
    d.addCommand("wait", "SECONDS:float[0,3600]", "steps frames for that much game time",
                 [&d](const ScriptArgs& a) {
                     // Rounds up so that at least the asked time goes by: 0.05 s in frames of 0.02
                     // s is 2.5 and becomes 3. The small amount taken off first absorbs float
                     // error, since a quotient of 60.00001 would otherwise cost a 61st frame. Zero
                     // seconds gives zero frames.
                     d.stepFrames(static_cast<int>(
                         std::ceil(a.number("SECONDS") / d.frameSeconds() - 1e-4)));
                     return std::string();
                 });
    d.addCommand("activate", "OBJ ON:bool", "shows or hides the object", [&d](const ScriptArgs& a) {
        std::string err;
        // require returns null and fills err when the object is not found. Otherwise err stays
        // empty, so returning it serves both outcomes, here and in the commands below.
        if (SceneObject* o = d.require(a.text("OBJ"), err))
            o->setActive(a.flag("ON"));
        return err;
    });
    d.addCommand("place", "OBJ X:float Y:float Z:float", "sets the object's world position",
                 [&d](const ScriptArgs& a) {
                     std::string err;
                     if (SceneObject* o = d.require(a.text("OBJ"), err))
                         o->transform().setPosition({a.number("X"), a.number("Y"), a.number("Z")});
                     return err;
                 });
    // A second form of `place`, told from the first by the literal word "at".
    d.addCommand("place", "OBJ at OBJ2", "moves the object to where OBJ2 is",
                 [&d](const ScriptArgs& a) {
                     std::string err;
                     SceneObject* o = d.require(a.text("OBJ"), err);
                     // OBJ2 is looked up only once OBJ is found, so err tells of the first one
                     // missing. It also means that a non-null `to` implies a non-null `o`, which
                     // the next step relies on.
                     SceneObject* to = o ? d.require(a.text("OBJ2"), err) : nullptr;
                     // Copies the world position alone; the object keeps its own rotation.
                     if (to)
                         o->transform().setPosition(to->transform().position());
                     return err;
                 });
    d.addCommand(
        "turn", "OBJ X:float Y:float Z:float", "sets the object's world rotation (Euler degrees)",
        [&d](const ScriptArgs& a) {
            std::string err;
            if (SceneObject* o = d.require(a.text("OBJ"), err))
                o->transform().setEulerAngles({a.number("X"), a.number("Y"), a.number("Z")});
            return err;
        });
    d.addCommand("load", "SCENE", "loads the scene now", [&rt](const ScriptArgs& a) {
        const std::string& scene = a.text("SCENE");
        return rt.loadSceneNow(scene) ? std::string() : "no scene '" + scene + "'";
    });
    d.addCommand("dump", "FILE", "writes the scene as JSON", [&rt](const ScriptArgs& a) {
        const std::string& path = a.text("FILE");
        std::ofstream f(path);
        if (f)
            f << dumpScene(rt);
        // A stream that failed to open is still in a failed state here, so one test after the
        // write covers that and a write error seen so far.
        return f ? std::string() : "cannot write " + path;
    });
    d.addCommand("set static", "Class.field VALUE...", "sets a class-wide field",
                 [](const ScriptArgs& a) {
                     // Declared outside the call so that it lives as long as the field pointer
                     // that find returns with its help.
                     engine::FieldList holder;
                     const std::string& name = a.text("Class.field");
                     return setField(engine::ClassFields::instance().find(name, holder),
                                     a.text("VALUE"), name);
                 });
    d.addCommand("set field", "OBJ Class.field VALUE...", "sets a field of the object's component",
                 [&d](const ScriptArgs& a) {
                     // Must stay alive until setField is done, because f comes out of the same
                     // lookup that fills this list.
                     engine::FieldList fields;
                     const engine::Field* f = nullptr;
                     const std::string& name = a.text("Class.field");
                     std::string e = d.lookupField(a.text("OBJ"), name, fields, f);
                     // The lookup's own error goes first; f is used only when there is none.
                     return e.empty() ? setField(f, a.text("VALUE"), name) : e;
                 });

    // --- checks ----------------------------------------------------------------------------
    d.addCheck("expect scene", "NAME", "the active scene is NAME", [&rt](const ScriptArgs& a) {
        const std::string& seen = rt.activeScene().name();
        return seen == a.text("NAME") ? std::string() : "seen scene '" + seen + "'";
    });
    d.addCheck("expect active", "OBJ ON:bool", "the object is (not) active in the hierarchy",
               [&d](const ScriptArgs& a) {
                   // Uses resolve and not require, because a missing object is no error in itself:
                   // it counts as inactive, so expecting it to be off passes.
                   SceneObject* o = d.resolve(a.text("OBJ"));
                   bool want = a.flag("ON");
                   bool seen = o && o->activeInHierarchy();
                   // Expecting an absent object to be active fails with its own message, which
                   // tells it apart from one that exists but is hidden.
                   if (!o && want)
                       return "seen: no object '" + a.text("OBJ") + "'";
                   return seen == want ? std::string()
                                       : std::string("seen active ") + (seen ? "true" : "false");
               });
    d.addCheck("expect near", "OBJ X:float Y:float Z:float TOL:float",
               "the object is within TOL of the point", [&d](const ScriptArgs& a) {
                   std::string err;
                   SceneObject* o = d.require(a.text("OBJ"), err);
                   if (!o)
                       return err;
                   return seenPosition(o->transform().position(),
                                       {a.number("X"), a.number("Y"), a.number("Z")},
                                       a.number("TOL"));
               });
    d.addCheck("expect near", "OBJ at OBJ2 TOL:float", "the object is within TOL of OBJ2",
               [&d](const ScriptArgs& a) {
                   std::string err;
                   SceneObject* o = d.require(a.text("OBJ"), err);
                   // A null b stands for either object missing, and err already says which.
                   SceneObject* b = o ? d.require(a.text("OBJ2"), err) : nullptr;
                   if (!b)
                       return err;
                   return seenPosition(o->transform().position(), b->transform().position(),
                                       a.number("TOL"));
               });
    d.addCheck("expect distance", "OBJ OBJ2 OP:>|< D:float",
               "the two objects are farther (>) or nearer (<) than D", [&d](const ScriptArgs& a) {
                   std::string err;
                   SceneObject* o = d.require(a.text("OBJ"), err);
                   SceneObject* b = o ? d.require(a.text("OBJ2"), err) : nullptr;
                   if (!b)
                       return err;
                   float seen = engine::Vector3::distance(o->transform().position(),
                                                          b->transform().position());
                   // Both comparisons are strict, so a distance of exactly D fails with > as well
                   // as with <. The form admits no other operator.
                   bool ok = a.text("OP") == ">" ? seen > a.number("D") : seen < a.number("D");
                   return ok ? std::string() : "seen distance " + std::to_string(seen);
               });
    d.addCheck("expect static", "Class.field VALUE...",
               "a class-wide field has the value (a list field contains it)",
               [](const ScriptArgs& a) {
                   // Has to outlive f, which is read until the end of the handler.
                   engine::FieldList holder;
                   const std::string& name = a.text("Class.field");
                   const engine::Field* f = engine::ClassFields::instance().find(name, holder);
                   const std::string& want = a.text("VALUE");
                   // A list is searched as JSON text, so VALUE has to be written the way it
                   // appears there. Other kinds, and a field that was not found, go on to
                   // checkField.
                   if (f && f->kind == engine::FieldKind::List) {
                       std::string seen = f->json();
                       return seen.find(want) != std::string::npos ? std::string() : "seen " + seen;
                   }
                   return checkField(f, want, name);
               });
    d.addCheck("expect field", "OBJ Class.field VALUE...",
               "a field of the object's component has the value", [&d](const ScriptArgs& a) {
                   engine::FieldList fields;
                   const engine::Field* f = nullptr;
                   const std::string& name = a.text("Class.field");
                   std::string e = d.lookupField(a.text("OBJ"), name, fields, f);
                   return e.empty() ? checkField(f, a.text("VALUE"), name) : e;
               });
    d.addCheck("expect count-tag", "TAG N:int", "N active objects have the tag",
               [&rt](const ScriptArgs& a) {
                   // The size is cast to int to compare it with the signed number from the script.
                   int seen = static_cast<int>(rt.findAllWithTag(a.text("TAG")).size());
                   return seen == a.integer("N") ? std::string() : "seen " + std::to_string(seen);
               });
    d.addCheck("expect log", "TEXT", "a log line contains the text", [](const ScriptArgs& a) {
        return logCount(a.text("TEXT")) > 0 ? std::string() : "no such line in the log";
    });
    d.addCheck("expect nolog", "TEXT", "no log line contains the text", [](const ScriptArgs& a) {
        // The opposite of `expect log`: over the same history, one text passes exactly one of the
        // two. Here the count is kept for the answer.
        int n = logCount(a.text("TEXT"));
        return n == 0 ? std::string() : "seen " + std::to_string(n) + " such lines";
    });
}

} // namespace app
