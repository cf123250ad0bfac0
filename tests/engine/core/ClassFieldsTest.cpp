// Class-wide fields: registered next to their class, readable by "Class.field", and back to
// their start values whenever a new Runtime begins.
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The fields are static and outlive each Runtime, so without a reset one game's values would carry
// over into the next.
struct Garagekeeper {
    static inline int SelectedCar = 0;
    static inline std::string SceneName = "Garage";
    static inline std::vector<float> lap = {1.5f};
    static inline Ref<SceneObject> Player_Obj;
    // Not listed in describeClass(), so it keeps counting across Runtimes instead of going back to
    // 0.
    static inline int extraResets = 0;

    static void describeClass(FieldList& f) {
        f.add("SelectedCar", SelectedCar);
        f.add("SceneName", SceneName);
        f.add("lap", lap);
        f.add("Player_Obj", Player_Obj);
    }
};

// Built during static initialisation, before a test creates a Runtime. The lambda is the class's
// own extra reset step, run along with the listed fields' reset.
const RegisterClassFields registered{"Garagekeeper", Garagekeeper::describeClass,
                                     [] { ++Garagekeeper::extraResets; }};

TEST(ClassFields, ANewRuntimeStartsFromTheStartValues) {
    // Other tests in the same process may have started Runtimes already, so only the difference
    // counts.
    int resetsBefore = Garagekeeper::extraResets;
    {
        Runtime rt;
        EXPECT_EQ(Garagekeeper::extraResets, resetsBefore + 1);
        Garagekeeper::SelectedCar = 3;
        Garagekeeper::SceneName = "Forest";
        Garagekeeper::lap.push_back(2.0f);
        Garagekeeper::Player_Obj = &rt.createObject("Player");
    }
    Runtime next;
    EXPECT_EQ(Garagekeeper::SelectedCar, 0);
    EXPECT_EQ(Garagekeeper::SceneName, "Garage");
    EXPECT_EQ(Garagekeeper::lap, std::vector<float>{1.5f});
    EXPECT_EQ(Garagekeeper::Player_Obj.get(), nullptr);
    // One reset per Runtime started; the end of the first one adds none.
    EXPECT_EQ(Garagekeeper::extraResets, resetsBefore + 2);
}

TEST(ClassFields, AreFoundAndSetByQualifiedName) {
    Runtime rt;
    FieldList holder;
    const Field* f = ClassFields::instance().find("Garagekeeper.SelectedCar", holder);
    ASSERT_NE(f, nullptr);
    // The text is parsed into the field's type and written through to the static itself.
    ASSERT_TRUE(f->set("2"));
    EXPECT_EQ(Garagekeeper::SelectedCar, 2);
    EXPECT_TRUE(fieldMatches(*f, "2"));
    FieldList other;
    // Both halves of the name must match: first a known class with an unknown field, then the
    // reverse.
    EXPECT_EQ(ClassFields::instance().find("Garagekeeper.Missing", other), nullptr);
    EXPECT_EQ(ClassFields::instance().find("Nobody.SelectedCar", other), nullptr);
}

} // namespace
