// Material sharing: renderers share a material until one asks for its own copy.
#include "engine/render/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(MeshRenderer, OwnMaterialIsACopyMadeOnceAndClonesStartShared) {
    Runtime rt;
    auto body = std::make_shared<Material>("Standard", Color::red(), "CarBody");
    auto& a = rt.createObject("A").addComponent<MeshRenderer>(primitives::box(), body);
    auto& b = rt.createObject("B").addComponent<MeshRenderer>(primitives::box(), body);

    MaterialPtr own = a.material();
    EXPECT_NE(own, body);
    EXPECT_EQ(a.material(), own); // made on the first request only
    EXPECT_EQ(a.sharedMaterial(), own);
    EXPECT_EQ(own->name(), "CarBody (Instance)");
    own->setColor(Color::blue());
    EXPECT_EQ(body->color(), Color::red());
    EXPECT_EQ(b.sharedMaterial(), body);

    // A clone of A shows A's material but asking for its own gives a further copy.
    SceneObject& copy = rt.instantiate(a.sceneObject());
    auto* c = copy.getComponent<MeshRenderer>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sharedMaterial(), own);
    EXPECT_FALSE(c->hasOwnMaterial());
    c->material()->setColor(Color::green());
    EXPECT_EQ(own->color(), Color::blue());
    EXPECT_EQ(c->material()->name(), "CarBody (Instance)");
}

} // namespace
