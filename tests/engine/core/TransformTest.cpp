// World placement is kept between questions; every change above an object must still reach
// it. Each step below changes one thing and checks every object against the product of the
// local placements along its chain, worked out afresh.
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace engine;

// Multiplies the local matrices from the root down to t: for C under B under A it is A * B * C. It
// reads local values only, so a stale world placement cannot slip into the expected result.
Matrix4 chainProduct(const Transform& t) {
    Matrix4 m = Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? chainProduct(*t.parent()) * m : m;
}

// Compares the placement the object reports with the product worked out afresh. The trace names
// the object, since one step checks several.
void expectFresh(const Transform& t) {
    SCOPED_TRACE(t.sceneObject().name());
    const Vector3 want = chainProduct(t).multiplyPoint({0, 0, 0});
    const Vector3 got = t.position();
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    // The origin shows only where the object is. A point away from it also brings out a wrong turn
    // or scale.
    const Vector3 far = t.transformPoint({1, 2, 3});
    const Vector3 farWant = chainProduct(t).multiplyPoint({1, 2, 3});
    EXPECT_FLOAT_EQ(far.x, farWant.x);
    EXPECT_FLOAT_EQ(far.y, farWant.y);
    EXPECT_FLOAT_EQ(far.z, farWant.z);
}

} // namespace

TEST(Transform, WorldPlacementFollowsEveryChangeAboveIt) {
    Runtime rt;
    SceneObject& a = rt.createObject("A");
    SceneObject& b = a.createChild("B");
    SceneObject& c = b.createChild("C");
    SceneObject& d = rt.createObject("D");
    // At the start C stands at (0,1,2) in the world: its own (0,0,2) plus B's (0,1,0), with A at
    // the origin.
    b.transform().setLocalPosition({0, 1, 0});
    c.transform().setLocalPosition({0, 0, 2});
    d.transform().setPosition({5, 0, 0});
    Transform& ta = a.transform();
    Transform& tb = b.transform();
    Transform& tc = c.transform();
    Transform& td = d.transform();

    // The steps share the same four objects and each starts from what the last one left, so moving
    // or removing one changes the meaning of those after it.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"move the root",
         [&] {
             ta.setPosition({1, 2, 3});
         }},
        {"turn the middle", [&] { tb.setLocalRotation(Quaternion::euler(0, 90, 0)); }},
        {"scale the root",
         [&] {
             ta.setLocalScale({2, 2, 2});
         }},
        {"ask the middle only, then move the root",
         [&] {
             (void)tb.position();
             ta.translate({0, 0, 1});
         }},
        {"move the leaf",
         [&] {
             tc.setLocalPosition({1, 0, 0});
         }},
        {"turn the root about itself",
         [&] {
             ta.rotate({0, 0, 30});
         }},
        {"the leaf under another root, world kept", [&] { tc.setParent(&td); }},
        {"move that root",
         [&] {
             // C now hangs under D, so this move has to reach it although it left A's chain just
             // before.
             td.setPosition({-4, 1, 0});
         }},
        {"the middle under it, local kept", [&] { tb.setParent(&td, false); }},
        {"the middle placed in world space",
         [&] {
             // The local placement must be worked back from the world one. D is at (-4,1,0),
             // neither turned nor scaled, so the world position (0,3,0) becomes local (4,2,0).
             tb.setPositionAndRotation({0, 3, 0}, Quaternion::euler(10, 0, 0));
         }},
        {"the first root moved, nothing under it now",
         [&] {
             ta.setPosition({9, 9, 9});
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Asking first gives every object a kept value that the change can make stale. Without it,
        // a first question after the change could be answered correctly even if the change was
        // never passed on.
        for (Transform* t : {&ta, &tb, &tc, &td})
            (void)t->position(); // all kept before the change
        s.change();
        // All four are checked after every step, so an object that should have stayed put is
        // covered too.
        for (Transform* t : {&ta, &tb, &tc, &td})
            expectFresh(*t);
    }
}

// The position given to instantiate is in world space, even with a parent. Under this holder,
// (10,0,2) becomes local (-2,0,0); taken as local, it would have ended up at (12,0,-10).
TEST(Transform, AnInstanceUnderAParentIsPlacedWithinIt) {
    Runtime rt;
    SceneObject& holder = rt.createObject("Holder");
    holder.transform().setPosition({10, 0, 0});
    holder.transform().setLocalRotation(Quaternion::euler(0, 90, 0));
    (void)holder.transform().position();
    SceneObject& tmpl = rt.createTemplate("Thing");
    tmpl.createChild("Tip").transform().setLocalPosition({0, 0, 1});
    SceneObject& thing =
        rt.instantiate(tmpl, {10, 0, 2}, Quaternion::identity(), &holder.transform());
    const Vector3 p = thing.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.z, 2, 1e-5f);
    // The template's one child, Tip, whose placement depends on both the new parent and the turn
    // above it.
    expectFresh(thing.transform().child(0));
    // The placements were asked for just before, so the move must reach the instance and its child
    // through values already kept.
    holder.transform().setPosition({0, 0, 0});
    expectFresh(thing.transform());
    expectFresh(thing.transform().child(0));
}

// Physics keeps a copy of each collider's placement and reads it again only when the stamp
// says the object may have moved: a move it is not told of leaves a collider behind.
TEST(Transform, ASystemThatLookedIsToldOfEveryMoveAboveItAndOnlyThen) {
    Runtime rt;
    SceneObject& a = rt.createObject("A");
    SceneObject& b = a.createChild("B");
    SceneObject& c = b.createChild("C");
    SceneObject& other = rt.createObject("Other");
    Transform& ta = a.transform();
    Transform& tb = b.transform();
    Transform& tc = c.transform();
    const struct {
        const char* what;
        std::function<void()> change;
        // What movedSince must answer for C after this step.
        bool moved;
    } steps[] = {
        {"nothing", [] {}, false},
        {"another object moved",
         [&] {
             // C is not under this object yet, so the move must not count; once C is put there, a
             // move of the same object must.
             other.transform().setPosition({1, 0, 0});
         },
         false},
        {"the object asked about by others", [&] { (void)tc.position(), (void)tb.rotation(); },
         false},
        {"the root moved",
         [&] {
             ta.setPosition({0, 1, 0});
         },
         true},
        {"the middle turned, then worked out by someone else before the root moved",
         [&] {
             // The question in between brings the middle's kept matrix up to date on behalf of
             // someone else. C's watcher has not looked since, so it must still be told.
             tb.setLocalRotation(Quaternion::euler(0, 45, 0));
             (void)tb.localToWorldMatrix();
             ta.translate({1, 0, 0});
         },
         true},
        {"moved twice before anyone looked",
         [&] {
             tc.setLocalPosition({0, 0, 1});
             ta.setLocalScale({2, 2, 2});
         },
         true},
        {"put under another object", [&] { tc.setParent(&other.transform()); }, true},
        {"its old parent moved",
         [&] {
             // C left this parent in the step before, so the move no longer concerns it.
             tb.setPosition({5, 5, 5});
         },
         false},
        {"its new parent moved",
         [&] {
             other.transform().translate({0, 0, 1});
         },
         true},
    };
    std::uint64_t seen = tc.look();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(tc.movedSince(seen), s.moved);
        // Look again after each step, and only after asking. With an older stamp, an earlier move
        // would still count in the steps that expect false.
        seen = tc.look();
    }
}
