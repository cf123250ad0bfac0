/*
 * Turns live variables into named entries that can be read as JSON text, set from script text and
 * put back to a remembered value. The closures built by add() refer to the caller's variable
 * itself, so the listed object has to outlive the list. Each add() pushes its entry first and
 * calls remember() second, because remember() attaches the start value to the last entry.
 * ClassFields keeps one describe function per class name and runs it again for each lookup, while
 * fieldMatches() compares a field with expected text by way of its JSON.
 */
#include "engine/core/Fields.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Words.h"

#include <cmath>
#include <cstdio>

namespace engine {

// Null means the object was not recorded as part of the clone. The lookup uses find() rather than
// operator[], which would insert an empty entry for each miss.
SceneObject* CloneMap::find(const SceneObject* from) const {
    auto it = objects_.find(from);
    return it == objects_.end() ? nullptr : it->second;
}

Component* CloneMap::find(const Component* from) const {
    auto it = components_.find(from);
    return it == components_.end() ? nullptr : it->second;
}

namespace json {

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// Keeps six significant digits, so 1234.567 gives "1234.57". JSON has no notation for infinity or
// NaN, hence null for those.
std::string number(double v) {
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string vec(Vector3 v) {
    return "[" + number(v.x) + "," + number(v.y) + "," + number(v.z) + "]";
}

std::string color(Color c) {
    return "[" + number(c.r) + "," + number(c.g) + "," + number(c.b) + "," + number(c.a) + "]";
}

} // namespace json

std::string describeTarget(const SceneObject* o) {
    return o ? json::quote(o->path()) : "null";
}

// Joins object path and class name with a colon; fieldMatches() splits on the last colon to take
// them apart again, so the two must change together.
std::string describeTarget(const Component* c) {
    return c ? json::quote(c->sceneObject().path() + ":" + c->typeName()) : "null";
}

namespace {

// A failed parse drops whatever was read so far and gives an empty list, so callers need only
// check the size they expect.
std::vector<float> parseNumbers(std::string_view text) {
    std::vector<float> out;
    if (!parseFloatList(text, out))
        out.clear();
    return out;
}

bool parseBool(std::string_view t, bool& out) {
    return parseBoolWord(t, out);
}

// Removes one outer pair of quotes and leaves escapes inside as typed. The size test keeps a lone
// quote character from counting as both ends.
std::string unquote(std::string_view t) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return std::string(t.substr(1, t.size() - 2));
    return std::string(t);
}

// `one` is a plain function pointer, so the lambdas passed in cannot capture, and callers name T
// because it cannot be deduced from a lambda.
template <class T> std::string listJson(const std::vector<T>& v, std::string (*one)(const T&)) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + one(v[i]);
    return s + "]";
}

} // namespace

void FieldList::add(std::string_view name, bool& v) {
    fields_.push_back({std::string(name), FieldKind::Bool,
                       [&v] { return std::string(v ? "true" : "false"); },
                       [&v](std::string_view t) { return parseBool(t, v); }});
    remember(v);
}

void FieldList::add(std::string_view name, int& v) {
    fields_.push_back({std::string(name), FieldKind::Int, [&v] { return std::to_string(v); },
                       [&v](std::string_view t) {
                           // Parsed into a local first, so text that is refused leaves the field
                           // as it was.
                           std::int32_t x = 0;
                           if (!parseIntWord(t, x))
                               return false;
                           v = x;
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, float& v) {
    fields_.push_back({std::string(name), FieldKind::Float, [&v] { return json::number(v); },
                       [&v](std::string_view t) {
                           auto n = parseNumbers(t);
                           // Exactly one number is accepted; both "1 2" style lists and failed
                           // parses end here with the field untouched.
                           if (n.size() != 1)
                               return false;
                           v = n[0];
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, std::string& v) {
    fields_.push_back({std::string(name), FieldKind::String, [&v] { return json::quote(v); },
                       [&v](std::string_view t) {
                           v = unquote(t);
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, Vector2& v) {
    fields_.push_back({std::string(name), FieldKind::Vector2,
                       [&v] { return "[" + json::number(v.x) + "," + json::number(v.y) + "]"; },
                       [&v](std::string_view t) {
                           auto n = parseNumbers(t);
                           if (n.size() != 2)
                               return false;
                           v = {n[0], n[1]};
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, Vector3& v) {
    fields_.push_back({std::string(name), FieldKind::Vector3, [&v] { return json::vec(v); },
                       [&v](std::string_view t) {
                           auto n = parseNumbers(t);
                           if (n.size() != 3)
                               return false;
                           v = {n[0], n[1], n[2]};
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, Color& v) {
    fields_.push_back({std::string(name), FieldKind::Color, [&v] { return json::color(v); },
                       [&v](std::string_view t) {
                           auto n = parseNumbers(t);
                           if (n.size() != 4)
                               return false;
                           v = {n[0], n[1], n[2], n[3]};
                           return true;
                       }});
    remember(v);
}

void FieldList::add(std::string_view name, std::vector<int>& v) {
    fields_.push_back(
        {std::string(name), FieldKind::List,
         [&v] { return listJson<int>(v, [](const int& x) { return std::to_string(x); }); },
         [&v](std::string_view t) {
             // The text is read as floats and each one is checked before conversion. The new list
             // is built aside and moved in at the end, so one bad element, such as the 1.5 in
             // 1,1.5, leaves the old list whole.
             std::vector<float> numbers;
             if (!parseFloatList(t, numbers))
                 return false;
             std::vector<int> ints;
             for (float x : numbers) {
                 // NaN fails the first test because it never equals itself, and infinity fails the
                 // second. The bound stays below the int maximum of 2147483647, since converting a
                 // float outside the int range is undefined.
                 if (x != std::floor(x) || std::abs(x) > 2.0e9f)
                     return false;
                 ints.push_back(static_cast<int>(x));
             }
             v = std::move(ints);
             return true;
         }});
    remember(v);
}

void FieldList::add(std::string_view name, std::vector<float>& v) {
    fields_.push_back(
        {std::string(name), FieldKind::List,
         [&v] { return listJson<float>(v, [](const float& x) { return json::number(x); }); },
         [&v](std::string_view t) { return parseFloatList(t, v); }});
    remember(v);
}

// The empty setter marks the field as read-only; it can still be restored through remember().
void FieldList::add(std::string_view name, std::vector<std::string>& v) {
    fields_.push_back({std::string(name),
                       FieldKind::List,
                       [&v] {
                           return listJson<std::string>(
                               v, [](const std::string& x) { return json::quote(x); });
                       },
                       {}});
    remember(v);
}

void FieldList::add(std::string_view name, std::vector<Color>& v) {
    fields_.push_back(
        {std::string(name),
         FieldKind::List,
         [&v] { return listJson<Color>(v, [](const Color& c) { return json::color(c); }); },
         {}});
    remember(v);
}

// There is no variable to remember here, so restoreAll() passes over computed fields even in a
// list that keeps start values.
void FieldList::addComputed(std::string_view name, FieldKind kind,
                            std::function<std::string()> json,
                            std::function<bool(std::string_view)> set) {
    fields_.push_back({std::string(name), kind, std::move(json), std::move(set)});
}

void FieldList::restoreAll() const {
    for (auto& f : fields_)
        if (f.restore)
            f.restore();
}

// The first entry wins if a name was listed twice. The pointer refers into the list's own vector,
// so adding another field can invalidate it.
const Field* FieldList::find(std::string_view name) const {
    for (auto& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Works on the field's JSON text, not its raw value, so the comparison rules depend on the kind
// and on how each add() writes its value.
bool fieldMatches(const Field& f, std::string_view expected, float tolerance) {
    std::string seen = f.json ? f.json() : std::string("null");
    switch (f.kind) {
    case FieldKind::Bool: {
        bool b;
        // `b` is read only after a successful parse, which the short-circuit guarantees.
        return parseBool(expected, b) && seen == (b ? "true" : "false");
    }
    case FieldKind::String:
        return seen == json::quote(unquote(expected));
    case FieldKind::Reference: {
        std::string want = unquote(expected);
        // A set reference is always written in quotes, so an object that happens to be called null
        // is not mistaken for an empty reference.
        if (want == "null" || want == "none")
            return seen == "null";
        // A reference matches its full path or its last path element (the object's name).
        std::string s = seen.size() >= 2 ? seen.substr(1, seen.size() - 2) : seen;
        // For a component listed as Root/Door:Lock, s is the whole text, path is Root/Door and
        // last is Door. Any of the three matches, but Lock alone does not.
        std::size_t colon = s.rfind(':');
        std::string path = colon == std::string::npos ? s : s.substr(0, colon);
        std::size_t slash = path.rfind('/');
        std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        return want == s || want == path || want == last;
    }
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Color: {
        auto a = parseNumbers(seen);
        auto b = parseNumbers(expected);
        // Without the empty check, two texts that both fail to parse would have equal sizes and
        // count as a match.
        if (a.size() != b.size() || a.empty())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
    default:
        // Lists and assets are compared as text without tolerance, so [1, 2] does not match [1,2].
        // The second test lets an asset name be given with or without quotes.
        return seen == expected || seen == json::quote(unquote(expected));
    }
}

// Built on first use, so registrations that run during static initialisation find it ready
// whatever order the .cpp files are initialised in.
ClassFields& ClassFields::instance() {
    static ClassFields c;
    return c;
}

void ClassFields::registerClass(std::string className, std::function<void(FieldList&)> describe,
                                std::function<void()> reset) {
    // Listing now, in a list that keeps start values, captures the class-wide fields as they stand
    // at registration. Moving this list into the entry later is fine, since its closures refer to
    // the fields and not to the list.
    FieldList start = FieldList::keepingStartValues();
    describe(start);
    for (auto& c : classes_)
        if (c.name == className) {
            // A second registration under the same name replaces the first in place, with freshly
            // noted start values.
            c = {std::move(className), std::move(describe), std::move(reset), std::move(start)};
            return;
        }
    classes_.push_back(
        {std::move(className), std::move(describe), std::move(reset), std::move(start)});
}

// Splits at the first dot, so BlackScreen.SceneName looks up SceneName in BlackScreen. Null means
// no dot, an unknown class or an unknown field.
const Field* ClassFields::find(std::string_view qualifiedName, FieldList& holder) const {
    std::size_t dot = qualifiedName.find('.');
    if (dot == std::string_view::npos)
        return nullptr;
    std::string_view cls = qualifiedName.substr(0, dot);
    std::string_view field = qualifiedName.substr(dot + 1);
    for (auto& c : classes_)
        if (c.name == cls) {
            // The fields are appended to `holder` and the result points into it. Pass an empty
            // list: an earlier entry of the same name would be found first.
            c.describe(holder);
            return holder.find(field);
        }
    return nullptr;
}

std::vector<std::string> ClassFields::classNames() const {
    std::vector<std::string> out;
    for (auto& c : classes_)
        out.push_back(c.name);
    return out;
}

// An unknown class name adds nothing and reports nothing.
void ClassFields::describe(const std::string& className, FieldList& out) const {
    for (auto& c : classes_)
        if (c.name == className)
            c.describe(out);
}

void ClassFields::resetAll() const {
    for (auto& c : classes_) {
        // Fields go back first, so the extra reset sees them at their start values and anything it
        // writes stands.
        c.start.restoreAll();
        if (c.reset)
            c.reset();
    }
}

} // namespace engine
