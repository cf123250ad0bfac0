// Field listings: every component names its fields (the game's own field names, in the
// documented order) once, in describe(), and that one list serves the JSON dump, the script
// driver's checks and setters, and an inspector. Class-wide fields are listed the same way
// and registered next to their class (RegisterClassFields). Cloning needs no list: every Ref
// copied with a template is re-pointed at the copy (engine/core/Ref.h).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class Component;

/// Old-to-new pointers of a clone, used to point references inside a cloned hierarchy at
/// the copies.
class CloneMap {
public:
    void add(const SceneObject* from, SceneObject* to) { objects_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }
    SceneObject* find(const SceneObject* from) const;
    Component* find(const Component* from) const;

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Color, Reference, List, Other };

struct Field {
    std::string name;
    FieldKind kind = FieldKind::Other;
    std::function<std::string()> json;         // the value as JSON text
    std::function<bool(std::string_view)> set; // from script text; empty when read-only
    std::function<void()> restore;             // back to the value seen when listed
};

/// JSON text helpers shared by field listings and the dump.
namespace json {
std::string quote(std::string_view s);
std::string number(double v);
std::string vec(Vector3 v);
std::string color(Color c);
} // namespace json

std::string describeTarget(const SceneObject* o);
std::string describeTarget(const Component* c);

class FieldList {
public:
    FieldList() = default;
    /// A list whose fields can be put back (`restoreAll`) to the values they had when listed.
    static FieldList keepingStartValues() {
        FieldList f;
        f.keepStart_ = true;
        return f;
    }

    void add(std::string_view name, bool& v);
    void add(std::string_view name, int& v);
    void add(std::string_view name, float& v);
    void add(std::string_view name, std::string& v);
    void add(std::string_view name, Vector2& v);
    void add(std::string_view name, Vector3& v);
    void add(std::string_view name, Color& v);
    void add(std::string_view name, std::vector<int>& v);
    void add(std::string_view name, std::vector<float>& v);
    void add(std::string_view name, std::vector<std::string>& v);
    void add(std::string_view name, std::vector<Color>& v);

    template <class T> void add(std::string_view name, Ref<T>& r) {
        Field f{std::string(name), FieldKind::Reference};
        f.json = [&r] { return describeTarget(r.get()); };
        fields_.push_back(std::move(f));
        remember(r);
    }

    template <class T> void add(std::string_view name, std::vector<Ref<T>>& list) {
        Field f{std::string(name), FieldKind::List};
        f.json = [&list] {
            std::string s = "[";
            for (std::size_t i = 0; i < list.size(); ++i)
                s += (i ? "," : "") + describeTarget(list[i].get());
            return s + "]";
        };
        fields_.push_back(std::move(f));
        remember(list);
    }

    /// An asset held by shared pointer (material, texture, clip): listed by its name.
    template <class T> void add(std::string_view name, std::shared_ptr<T>& a) {
        Field f{std::string(name), FieldKind::Other};
        f.json = [&a] { return a ? json::quote(a->name()) : std::string("null"); };
        fields_.push_back(std::move(f));
        remember(a);
    }
    template <class T> void add(std::string_view name, std::vector<std::shared_ptr<T>>& list) {
        Field f{std::string(name), FieldKind::List};
        f.json = [&list] {
            std::string s = "[";
            for (std::size_t i = 0; i < list.size(); ++i)
                s += std::string(i ? "," : "") + (list[i] ? json::quote(list[i]->name()) : "null");
            return s + "]";
        };
        fields_.push_back(std::move(f));
        remember(list);
    }

    /// A value computed on demand, optionally settable from text.
    void addComputed(std::string_view name, FieldKind kind, std::function<std::string()> json,
                     std::function<bool(std::string_view)> set = {});

    const std::vector<Field>& fields() const { return fields_; }
    const Field* find(std::string_view name) const;
    /// Puts every field back to its listed value (lists made by `keepingStartValues`).
    void restoreAll() const;

private:
    template <class T> void remember(T& v) {
        if (keepStart_)
            fields_.back().restore = [&v, start = v] { v = start; };
    }

    std::vector<Field> fields_;
    bool keepStart_ = false;
};

/// Does the text `expected` (script syntax) match the field's current value?
/// Floats and vectors compare within `tolerance`.
bool fieldMatches(const Field& f, std::string_view expected, float tolerance = 1e-4f);

/// Class-wide (static) fields, listed per class: "BlackScreen.SceneName". Each class
/// registers its own from its .cpp with one `RegisterClassFields` line (see below). When a
/// Runtime is created every listed field goes back to the value it had at program start (and
/// any extra reset runs), so each run and each test starts clean.
class ClassFields {
public:
    static ClassFields& instance();
    /// `describe` lists the class's static fields (called each time they are read, and once
    /// now to note their start values); `reset` is for state a listing cannot restore.
    void registerClass(std::string className, std::function<void(FieldList&)> describe,
                       std::function<void()> reset = {});
    /// Looks up "Class.field"; the list is kept alive in `holder`.
    const Field* find(std::string_view qualifiedName, FieldList& holder) const;
    std::vector<std::string> classNames() const;
    void describe(const std::string& className, FieldList& out) const;
    /// Restores every listed field and runs every extra reset (the Runtime's constructor
    /// calls it).
    void resetAll() const;

private:
    struct Entry {
        std::string name;
        std::function<void(FieldList&)> describe;
        std::function<void()> reset;
        FieldList start;
    };
    std::vector<Entry> classes_;
};

/// Registers a class's class-wide fields next to the class, at program start:
///
///     // HumanController.cpp
///     static const engine::RegisterClassFields registered{"HumanController",
///                                                         HumanController::describeClass};
///
/// The fields listed by `describeClass` are restored to their start values for every new
/// Runtime; pass a third argument for anything else to reset.
struct RegisterClassFields {
    RegisterClassFields(std::string className, std::function<void(FieldList&)> describe,
                        std::function<void()> reset = {}) {
        ClassFields::instance().registerClass(std::move(className), std::move(describe),
                                              std::move(reset));
    }
};

} // namespace engine
