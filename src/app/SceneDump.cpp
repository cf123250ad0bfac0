// The JSON dump of the loaded scenes, for the script driver's `dump` and for support.
#include "app/ScriptDriver.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace app {

// Builds the JSON by hand, first the objects and then the class-wide fields. Each list has its own
// "first" flag, because the comma is written before an item and not after it; an empty list
// therefore still closes correctly.
std::string dumpScene(engine::Runtime& rt) {
    namespace json = engine::json;
    std::string out = "{\n  \"scene\": " + json::quote(rt.activeScene().name()) +
                      ",\n  \"buildIndex\": " + std::to_string(rt.activeScene().buildIndex()) +
                      ",\n  \"frame\": " + std::to_string(rt.time().frameCount()) +
                      ",\n  \"objects\": [";
    bool firstObject = true;
    rt.forEachObject([&](engine::SceneObject& o) {
        out += firstObject ? "\n    {" : ",\n    {";
        firstObject = false;
        out += "\"path\": " + json::quote(o.path());
        out += ", \"activeSelf\": " + std::string(o.activeSelf() ? "true" : "false");
        out += ", \"activeInHierarchy\": " + std::string(o.activeInHierarchy() ? "true" : "false");
        out += ", \"tag\": " + json::quote(o.tag());
        out += ", \"layer\": " + std::to_string(o.layer());
        out += ", \"position\": " + json::vec(o.transform().position());
        out += ", \"rotation\": " + json::vec(o.transform().eulerAngles());
        out += ", \"components\": [";
        bool firstComponent = true;
        for (auto& c : o.components()) {
            // The skip comes before the separator is written, so a destroyed component at the
            // front leaves no stray comma and the next one still counts as the first.
            if (c->destroyed())
                continue;
            out += firstComponent ? "{" : ", {";
            firstComponent = false;
            out += "\"type\": " + json::quote(c->typeName());
            out += ", \"enabled\": " + std::string(c->enabled() ? "true" : "false");
            // A new list for each component keeps the fields of one out of the output of the next.
            engine::FieldList fields;
            c->describe(fields);
            out += ", \"fields\": {";
            bool firstField = true;
            for (auto& f : fields.fields()) {
                // A field without a JSON getter is written as null, so its name still shows in the
                // dump.
                out += (firstField ? "" : ", ") + json::quote(f.name) + ": " +
                       (f.json ? f.json() : "null");
                firstField = false;
            }
            out += "}}";
        }
        out += "]}";
    });
    out += "\n  ],\n  \"classes\": {";
    bool firstClass = true;
    auto& classes = engine::ClassFields::instance();
    // Class-wide fields belong to no single object, so they are listed once per class here and not
    // under the components.
    for (const std::string& cls : classes.classNames()) {
        engine::FieldList fields;
        classes.describe(cls, fields);
        out += (firstClass ? "\n    " : ",\n    ") + json::quote(cls) + ": {";
        firstClass = false;
        bool firstField = true;
        for (auto& f : fields.fields()) {
            out += (firstField ? "" : ", ") + json::quote(f.name) + ": " +
                   (f.json ? f.json() : "null");
            firstField = false;
        }
        out += "}";
    }
    out += "\n  }\n}\n";
    return out;
}

} // namespace app
