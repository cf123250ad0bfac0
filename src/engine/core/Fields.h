// Field listings: every component names its fields (the game's own field names, in the
// documented order) so the script driver, the JSON dump and an inspector can read and set them.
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
    std::function<std::string()> json;          // the value as JSON text
    std::function<bool(std::string_view)> set;  // from script text; empty when read-only
    std::function<void(const CloneMap&)> remap; // references only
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
        f.remap = [&r](const CloneMap& m) { r.reset(remapped(m, r.get())); };
        fields_.push_back(std::move(f));
    }

    template <class T> void add(std::string_view name, std::vector<Ref<T>>& list) {
        Field f{std::string(name), FieldKind::List};
        f.json = [&list] {
            std::string s = "[";
            for (std::size_t i = 0; i < list.size(); ++i)
                s += (i ? "," : "") + describeTarget(list[i].get());
            return s + "]";
        };
        f.remap = [&list](const CloneMap& m) {
            for (auto& r : list)
                r.reset(remapped(m, r.get()));
        };
        fields_.push_back(std::move(f));
    }

    /// An asset held by shared pointer (material, texture, clip): listed by its name.
    template <class T> void add(std::string_view name, std::shared_ptr<T>& a) {
        Field f{std::string(name), FieldKind::Other};
        f.json = [&a] { return a ? json::quote(a->name()) : std::string("null"); };
        fields_.push_back(std::move(f));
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
    }

    /// A value computed on demand, optionally settable from text.
    void addComputed(std::string_view name, FieldKind kind, std::function<std::string()> json,
                     std::function<bool(std::string_view)> set = {});

    const std::vector<Field>& fields() const { return fields_; }
    const Field* find(std::string_view name) const;

private:
    template <class T> static T* remapped(const CloneMap& m, T* old) {
        if (!old)
            return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            SceneObject* n = m.find(old);
            return n ? n : old;
        } else {
            Component* n = m.find(static_cast<const Component*>(old));
            return n ? dynamic_cast<T*>(n) : old;
        }
    }

    std::vector<Field> fields_;
};

/// Does the text `expected` (script syntax) match the field's current value?
/// Floats and vectors compare within `tolerance`.
bool fieldMatches(const Field& f, std::string_view expected, float tolerance = 1e-4f);

/// Class-wide (static) fields, listed per class: "BlackScreen.SceneName".
class ClassFields {
public:
    static ClassFields& instance();
    /// `describe` lists the class's static fields; called each time they are read.
    void registerClass(std::string className, std::function<void(FieldList&)> describe);
    /// Looks up "Class.field"; the list is kept alive in `holder`.
    const Field* find(std::string_view qualifiedName, FieldList& holder) const;
    std::vector<std::string> classNames() const;
    void describe(const std::string& className, FieldList& out) const;

private:
    std::vector<std::pair<std::string, std::function<void(FieldList&)>>> classes_;
};

} // namespace engine
