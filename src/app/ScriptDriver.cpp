#include "app/ScriptDriver.h"

#include "app/Words.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

using engine::SceneObject;

std::vector<std::string> splitScriptWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuote = false, have = false;
    for (char ch : line) {
        if (inQuote) {
            if (ch == '"')
                inQuote = false;
            else
                cur += ch;
        } else if (ch == '"') {
            inQuote = true;
            have = true;
        } else if (ch == ' ' || ch == '\t') {
            if (have || !cur.empty())
                words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
        }
    }
    if (have || !cur.empty())
        words.push_back(cur);
    return words;
}

namespace {

std::string joinFrom(const std::vector<std::string>& w, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < w.size(); ++i)
        s += (i > from ? " " : "") + w[i];
    return s;
}

/// The component of class `cls` on `obj`, or nullptr.
engine::Component* componentOf(SceneObject& obj, const std::string& cls) {
    for (auto& c : obj.components())
        if (!c->destroyed() && cls == c->typeName())
            return c.get();
    return nullptr;
}

} // namespace

ScriptDriver::ScriptDriver(engine::Runtime& runtime, float frameSeconds, std::ostream& out)
    : rt_(runtime), frameSeconds_(frameSeconds), out_(out) {
    stepFrame_ = [this] { rt_.step(frameSeconds_); };
    registerBuiltins();
}

void ScriptDriver::addCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

void ScriptDriver::stepFrames(int n) {
    for (int i = 0; i < n; ++i)
        stepFrame_();
}

SceneObject* ScriptDriver::resolve(const std::string& ref) const {
    if (ref.rfind("tag:", 0) == 0)
        return rt_.findWithTag(ref.substr(4));
    if (ref.find('/') != std::string::npos)
        return rt_.findPath(ref);
    if (SceneObject* root = rt_.findPath(ref))
        return root;
    return rt_.findAnyByName(ref);
}

SceneObject* ScriptDriver::require(const std::string& ref, std::string& error) const {
    SceneObject* o = resolve(ref);
    if (!o)
        error = "no object '" + ref + "'";
    return o;
}

std::string ScriptDriver::lookupField(const std::string& objRef, const std::string& qualified,
                                      engine::FieldList& holder, const engine::Field*& out) const {
    std::string err;
    SceneObject* o = require(objRef, err);
    if (!o)
        return err;
    std::size_t dot = qualified.find('.');
    if (dot == std::string::npos)
        return "expected Class.field, got '" + qualified + "'";
    std::string cls = qualified.substr(0, dot);
    engine::Component* c = componentOf(*o, cls);
    if (!c)
        return "no " + cls + " on '" + objRef + "'";
    c->describe(holder);
    out = holder.find(qualified.substr(dot + 1));
    if (!out) // a class-wide field named through one of the class's objects
        out = engine::ClassFields::instance().find(qualified, holder);
    return {};
}

std::string ScriptDriver::commandKey(const ScriptLine& line) const {
    if (line.words.empty())
        return {};
    if (line.words[0] == "expect" && line.words.size() > 1)
        return "expect " + line.words[1];
    if (line.words[0] == "set" && line.words.size() > 1)
        return "set " + line.words[1];
    return line.words[0];
}

int ScriptDriver::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        out_ << "cannot open script " << path << "\n";
        out_ << "0 passed, 1 failed\n";
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return runText(ss.str());
}

int ScriptDriver::runText(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string t = raw;
        std::size_t hash = std::string::npos;
        bool quoted = false;
        for (std::size_t i = 0; i < t.size(); ++i) { // '#' starts a comment outside quotes
            if (t[i] == '"')
                quoted = !quoted;
            else if (t[i] == '#' && !quoted) {
                hash = i;
                break;
            }
        }
        if (hash != std::string::npos)
            t = t.substr(0, hash);
        ScriptLine line{number, raw, splitScriptWords(t)};
        if (line.words.empty())
            continue;
        runLine(line);
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
    return failed_ == 0 ? 0 : 1;
}

void ScriptDriver::runLine(const ScriptLine& line) {
    std::string key = commandKey(line);
    auto it = commands_.find(key);
    std::string error;
    if (it == commands_.end())
        error = "unknown command";
    else
        error = it->second(line);
    bool isCheck = line.words[0] == "expect";
    if (error.empty()) {
        if (isCheck)
            ++passed_;
        return;
    }
    ++failed_;
    out_ << "FAILED line " << line.number << ": " << line.text << "\n  " << error << "\n";
    out_.flush();
}

void ScriptDriver::registerBuiltins() {
    auto& C = commands_;
    C["frames"] = [this](const ScriptLine& l) -> std::string {
        int n;
        if (l.words.size() != 2 || !parseIntWord(l.words[1], n) || n < 0)
            return "usage: frames N";
        stepFrames(n);
        return {};
    };
    C["wait"] = [this](const ScriptLine& l) -> std::string {
        float s;
        if (l.words.size() != 2 || !parseFloatWord(l.words[1], s) || s < 0)
            return "usage: wait SECONDS";
        stepFrames(static_cast<int>(std::ceil(s / frameSeconds_ - 1e-4)));
        return {};
    };
    C["activate"] = [this](const ScriptLine& l) -> std::string {
        bool on;
        if (l.words.size() != 3 || !parseBoolWord(l.words[2], on))
            return "usage: activate OBJ true|false";
        std::string err;
        SceneObject* o = require(l.words[1], err);
        if (!o)
            return err;
        o->setActive(on);
        return {};
    };
    C["place"] = [this](const ScriptLine& l) -> std::string {
        std::string err;
        if (l.words.size() == 4 && l.words[2] == "at") { // place OBJ at OBJ2
            SceneObject* a = require(l.words[1], err);
            SceneObject* b = a ? require(l.words[3], err) : nullptr;
            if (!b)
                return err;
            a->transform().setPosition(b->transform().position());
            return {};
        }
        float x, y, z;
        if (l.words.size() != 5 || !parseFloatWord(l.words[2], x) ||
            !parseFloatWord(l.words[3], y) || !parseFloatWord(l.words[4], z))
            return "usage: place OBJ X Y Z | place OBJ at OBJ2";
        SceneObject* o = require(l.words[1], err);
        if (!o)
            return err;
        o->transform().setPosition({x, y, z});
        return {};
    };
    C["load"] = [this](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: load SCENE";
        return rt_.loadSceneNow(l.words[1]) ? std::string() : "no scene '" + l.words[1] + "'";
    };
    C["dump"] = [this](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: dump FILE";
        std::ofstream f(l.words[1]);
        if (!f)
            return "cannot write " + l.words[1];
        f << dumpScene(rt_);
        return f ? std::string() : "cannot write " + l.words[1];
    };
    auto setField = [](const engine::Field* f, const std::string& value,
                       const std::string& name) -> std::string {
        if (!f)
            return "no field '" + name + "'";
        if (!f->set)
            return "field '" + name + "' is read-only";
        return f->set(value) ? std::string() : "bad value '" + value + "' for " + name;
    };
    C["set static"] = [setField](const ScriptLine& l) -> std::string {
        if (l.words.size() < 4)
            return "usage: set static Class.field VALUE";
        engine::FieldList holder;
        return setField(engine::ClassFields::instance().find(l.words[2], holder),
                        joinFrom(l.words, 3), l.words[2]);
    };
    C["set field"] = [this, setField](const ScriptLine& l) -> std::string {
        if (l.words.size() < 5)
            return "usage: set field OBJ Class.field VALUE";
        std::string err;
        engine::FieldList fields;
        const engine::Field* f = nullptr;
        std::string e = lookupField(l.words[2], l.words[3], fields, f);
        if (!e.empty())
            return e;
        return setField(f, joinFrom(l.words, 4), l.words[3]);
    };

    // --- checks ----------------------------------------------------------------------------
    C["expect scene"] = [this](const ScriptLine& l) -> std::string {
        if (l.words.size() != 3)
            return "usage: expect scene NAME";
        const std::string& seen = rt_.activeScene().name();
        return seen == l.words[2] ? std::string() : "seen scene '" + seen + "'";
    };
    C["expect active"] = [this](const ScriptLine& l) -> std::string {
        bool want;
        if (l.words.size() != 4 || !parseBoolWord(l.words[3], want))
            return "usage: expect active OBJ true|false";
        SceneObject* o = resolve(l.words[2]);
        bool seen = o && o->activeInHierarchy();
        if (!o && want)
            return "seen: no object '" + l.words[2] + "'";
        return seen == want ? std::string()
                            : std::string("seen active ") + (seen ? "true" : "false");
    };
    C["expect near"] = [this](const ScriptLine& l) -> std::string {
        std::string err;
        engine::Vector3 want;
        float tol;
        SceneObject* o = nullptr;
        if (l.words.size() == 6 && l.words[3] == "at") { // expect near OBJ at OBJ2 TOL
            o = require(l.words[2], err);
            SceneObject* b = o ? require(l.words[4], err) : nullptr;
            if (!b)
                return err;
            want = b->transform().position();
            if (!parseFloatWord(l.words[5], tol))
                return "bad tolerance";
        } else {
            if (l.words.size() != 7 || !parseFloatWord(l.words[3], want.x) ||
                !parseFloatWord(l.words[4], want.y) || !parseFloatWord(l.words[5], want.z) ||
                !parseFloatWord(l.words[6], tol))
                return "usage: expect near OBJ X Y Z TOL | expect near OBJ at OBJ2 TOL";
            o = require(l.words[2], err);
            if (!o)
                return err;
        }
        engine::Vector3 p = o->transform().position();
        float d = engine::Vector3::distance(p, want);
        return d <= tol
                   ? std::string()
                   : "seen position " + engine::toString(p) + ", " + std::to_string(d) + " away";
    };
    C["expect distance"] = [this](const ScriptLine& l) -> std::string {
        float d;
        if (l.words.size() != 6 || (l.words[4] != ">" && l.words[4] != "<") ||
            !parseFloatWord(l.words[5], d))
            return "usage: expect distance OBJ OBJ2 >|< D";
        std::string err;
        SceneObject* a = require(l.words[2], err);
        SceneObject* b = a ? require(l.words[3], err) : nullptr;
        if (!b)
            return err;
        float seen =
            engine::Vector3::distance(a->transform().position(), b->transform().position());
        bool ok = l.words[4] == ">" ? seen > d : seen < d;
        return ok ? std::string() : "seen distance " + std::to_string(seen);
    };
    auto checkField = [](const engine::Field* f, const std::string& want,
                         const std::string& name) -> std::string {
        if (!f)
            return "no field '" + name + "'";
        if (engine::fieldMatches(*f, want, 1e-3f))
            return {};
        return "seen " + (f->json ? f->json() : std::string("null"));
    };
    C["expect static"] = [checkField](const ScriptLine& l) -> std::string {
        if (l.words.size() < 4)
            return "usage: expect static Class.field VALUE";
        engine::FieldList holder;
        const engine::Field* f = engine::ClassFields::instance().find(l.words[2], holder);
        std::string want = joinFrom(l.words, 3);
        if (f && f->kind == engine::FieldKind::List) { // a list field contains the text
            std::string seen = f->json();
            return seen.find(want) != std::string::npos ? std::string() : "seen " + seen;
        }
        return checkField(f, want, l.words[2]);
    };
    C["expect field"] = [this, checkField](const ScriptLine& l) -> std::string {
        if (l.words.size() < 5)
            return "usage: expect field OBJ Class.field VALUE";
        engine::FieldList fields;
        const engine::Field* f = nullptr;
        std::string e = lookupField(l.words[2], l.words[3], fields, f);
        if (!e.empty())
            return e;
        return checkField(f, joinFrom(l.words, 4), l.words[3]);
    };
    C["expect count-tag"] = [this](const ScriptLine& l) -> std::string {
        int n;
        if (l.words.size() != 4 || !parseIntWord(l.words[3], n))
            return "usage: expect count-tag TAG N";
        int seen = static_cast<int>(rt_.findAllWithTag(l.words[2]).size());
        return seen == n ? std::string() : "seen " + std::to_string(seen);
    };
    C["expect pref"] = [](const ScriptLine& l) -> std::string {
        using engine::StoredPrefs;
        if (l.words.size() < 4)
            return "usage: expect pref int|float|string|absent KEY [VALUE] [TOL]";
        const std::string& kind = l.words[2];
        const std::string& key = l.words[3];
        if (kind == "absent")
            return StoredPrefs::HasKey(key) ? "seen: the key is stored" : std::string();
        if (l.words.size() < 5)
            return "missing VALUE";
        if (!StoredPrefs::HasKey(key))
            return "seen: absent";
        if (kind == "int") {
            int want;
            if (!parseIntWord(l.words[4], want))
                return "bad int";
            int seen = StoredPrefs::GetInt(key);
            return seen == want ? std::string() : "seen " + std::to_string(seen);
        }
        if (kind == "float") {
            float want, tol = 1e-4f;
            if (!parseFloatWord(l.words[4], want) ||
                (l.words.size() > 5 && !parseFloatWord(l.words[5], tol)))
                return "bad float";
            float seen = StoredPrefs::GetFloat(key);
            return std::abs(seen - want) <= tol ? std::string() : "seen " + std::to_string(seen);
        }
        if (kind == "string") {
            std::string seen = StoredPrefs::GetString(key);
            return seen == l.words[4] ? std::string() : "seen \"" + seen + "\"";
        }
        return "unknown kind '" + kind + "'";
    };
    C["expect file"] = [](const ScriptLine& l) -> std::string {
        if (l.words.size() != 4 || (l.words[3] != "exists" && l.words[3] != "absent"))
            return "usage: expect file RELPATH exists|absent";
        bool exists = std::filesystem::exists(engine::DataFolder::path() / l.words[2]);
        bool want = l.words[3] == "exists";
        return exists == want ? std::string()
                              : std::string("seen ") + (exists ? "exists" : "absent");
    };
    auto logCount = [](const std::string& text) {
        int n = 0;
        for (auto& line : engine::log::history())
            if (line.text.find(text) != std::string::npos)
                ++n;
        return n;
    };
    C["expect log"] = [logCount](const ScriptLine& l) -> std::string {
        if (l.words.size() != 3)
            return "usage: expect log \"TEXT\"";
        return logCount(l.words[2]) > 0 ? std::string() : "no such line in the log";
    };
    C["expect nolog"] = [logCount](const ScriptLine& l) -> std::string {
        if (l.words.size() != 3)
            return "usage: expect nolog \"TEXT\"";
        int n = logCount(l.words[2]);
        return n == 0 ? std::string() : "seen " + std::to_string(n) + " such lines";
    };
}

} // namespace app
