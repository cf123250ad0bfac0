// Particles: seeded, so a run repeats exactly; born in the emitter's shape, they fall with
// gravity, fade and die after their lifetime, never more than the cap.
#include "engine/render/ParticleSystem.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

ParticleSystem& makeSystem(Runtime& rt, int seed) {
    // The batch stays open until the function returns, so the settings below are all made inside
    // it.
    Runtime::ActivationBatch batch(rt);
    auto& obj = rt.createObject("Snow");
    obj.transform().setPosition({0, 10, 0});
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.randomSeed = seed;
    // At 60 steps a second this is about one particle per step.
    ps.emissionRate = 60;
    ps.startLifetime = 1;
    ps.startSpeed = 0;
    ps.gravityModifier = 1;
    // Centred on the emitter at (0, 10, 0), this keeps births within 2 of it in x and z and at
    // height 10. With no start speed, gravity changes only y.
    ps.boxSize = {4, 0, 4};
    return ps;
}

TEST(ParticleSystem, SameSeedSameParticlesAndTheyFallWithinTheBox) {
    Runtime a;
    ParticleSystem& pa = makeSystem(a, 7);
    for (int i = 0; i < 30; ++i)
        a.step(1.0f / 60);
    std::vector<Particle> first = pa.particles();

    Runtime b;
    ParticleSystem& pb = makeSystem(b, 7);
    for (int i = 0; i < 30; ++i)
        b.step(1.0f / 60);
    // Must hold before the loop, which indexes pb's particles by the size of first.
    ASSERT_EQ(pb.particleCount(), static_cast<int>(first.size()));
    ASSERT_GT(first.size(), 20u);
    // Compared without a tolerance: the same seed has to repeat the positions exactly.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(pb.particles()[i].position, first[i].position);

    Runtime c;
    ParticleSystem& pc = makeSystem(c, 8);
    for (int i = 0; i < 30; ++i)
        c.step(1.0f / 60);
    EXPECT_NE(pc.particles()[0].position, first[0].position);

    for (const Particle& p : first) {
        EXPECT_LE(std::abs(p.position.x), 2.0f);
        EXPECT_LE(std::abs(p.position.z), 2.0f);
        if (p.age > 0) { // born before this frame's step: gravity has pulled it down
            EXPECT_LT(p.position.y, 10.0f);
            EXPECT_LT(p.velocity.y, 0.0f);
        }
    }
}

TEST(ParticleSystem, ParticlesDieAfterTheirLifetimeAndRespectTheCap) {
    Runtime rt;
    ParticleSystem& ps = makeSystem(rt, 1);
    ps.maxParticles = 25;
    // Fifty steps last about 0.83 s, less than the 1 s lifetime, so nothing has died yet and only
    // the cap holds the count at 25.
    for (int i = 0; i < 50; ++i)
        rt.step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 25);
    const Particle& oldest = ps.particles().front();
    EXPECT_LT(ps.colorOf(oldest).a, 1.0f); // fading towards the end colour

    ps.stop();
    // 61 steps are just over one second, enough for the youngest particle to die too.
    for (int i = 0; i < 61; ++i)
        rt.step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.shape = ParticleShape::Sphere;
    ps.radius = 2;
    ps.startSpeed = 3;
    // Works although the system is stopped. No step follows, so positions and speeds are those at
    // birth, untouched by gravity.
    ps.emit(10);
    EXPECT_EQ(ps.particleCount(), 10);
    for (const Particle& p : ps.particles()) {
        const Vector3 offset = p.position - Vector3{0, 10, 0};
        EXPECT_LE(offset.magnitude(), 2.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.magnitude(), 3.0f, 1e-4f);
        EXPECT_GT(Vector3::dot(p.velocity, offset), 0); // flying outwards
    }
}

} // namespace
