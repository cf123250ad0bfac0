// Small scene builders shared by the physics tests.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

inline SceneObject& makeBox(Runtime& rt, const std::string& name, Vector3 pos, Vector3 size,
                            bool trigger = false) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(pos);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

/// A flat ground box whose top face is at y = 0.
inline SceneObject& makeGround(Runtime& rt, float halfSize = 100) {
    return makeBox(rt, "Ground", {0, -0.5f, 0}, {halfSize * 2, 1, halfSize * 2});
}

/// A 2 x 2 quad in the x/z plane facing up, UV (0,0) at (-1, -1) and (1,1) at (1, 1).
inline MeshPtr quadMesh() {
    auto m = std::make_shared<Mesh>("Quad");
    m->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

/// Records trigger and 2D contact messages as "enter:Other", "exit:Other", "contact:Other".
class Recorder : public Component {
    VQ_COMPONENT(Recorder)
    std::vector<std::string> log;
    void onTriggerEnter(Collider& other) override {
        log.push_back("enter:" + other.object().name());
    }
    void onTriggerExit(Collider& other) override { log.push_back("exit:" + other.object().name()); }
    void onContact2DBegin(Collider2D& other) override {
        log.push_back("contact:" + other.object().name());
    }
};

} // namespace physics_test
