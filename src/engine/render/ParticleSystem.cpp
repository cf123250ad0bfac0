/*
 * Simulates particles on the CPU, from birth to death. Each update passes the frame time to
 * simulate(), which ages and moves the living, removes the expired and then emits new ones while
 * playing. Timed emission and emit() both go through spawnOne(), so they share the particle cap
 * and one random sequence. Stopping ends only the emission.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Settings alone are copied: a clone starts with no particles, not playing and unseeded, so its
// sequence begins again from randomSeed.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), emissionRate(o.emissionRate), startLifetime(o.startLifetime),
      startSpeed(o.startSpeed), startSize(o.startSize), startColor(o.startColor),
      endColor(o.endColor), gravityModifier(o.gravityModifier), shape(o.shape), boxSize(o.boxSize),
      radius(o.radius), maxParticles(o.maxParticles), looping(o.looping), duration(o.duration),
      autoPlay(o.autoPlay), randomSeed(o.randomSeed), texture(o.texture) {}

ParticleSystem::~ParticleSystem() {
    runtime().leaveKind<ParticleSystem>(this);
}

void ParticleSystem::onEnable() {
    runtime().joinKind<ParticleSystem>(this);
    if (autoPlay && !playing_)
        play();
}

void ParticleSystem::onDisable() {
    runtime().leaveKind<ParticleSystem>(this);
}

void ParticleSystem::onUpdate() {
    simulate(runtime().time().deltaTime());
}

void ParticleSystem::play() {
    // Seeding happens once, so stop() followed by play() carries on with the random sequence
    // instead of repeating it.
    if (!seeded_) {
        random_.seed(static_cast<std::uint32_t>(randomSeed));
        seeded_ = true;
    }
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    playing_ = true;
    cycleTime_ = 0;
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
    emitAccumulator_ = 0;
}

void ParticleSystem::emit(int count) {
    if (!seeded_) {
        random_.seed(static_cast<std::uint32_t>(randomSeed));
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i)
        spawnOne();
}

void ParticleSystem::spawnOne() {
    // At the cap the birth is dropped, not postponed: simulate() has already taken it off the
    // accumulator, so no backlog bursts out later.
    if (static_cast<int>(particles_.size()) >= maxParticles)
        return;
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const Transform& t = transform();
    Particle p;
    Vector3 local;
    Vector3 dir;
    if (shape == ParticleShape::Box) {
        local = {u(random_) * boxSize.x * 0.5f, u(random_) * boxSize.y * 0.5f,
                 u(random_) * boxSize.z * 0.5f};
        dir = t.forward();
    } else {
        // A uniform direction, then a uniform point of the ball along it.
        Vector3 d;
        // Points outside the unit ball are drawn again, since normalising them would crowd
        // directions towards the cube's corners. Points almost at the centre are redrawn too, as
        // their direction is ill-defined.
        do
            d = {u(random_), u(random_), u(random_)};
        while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
        d = d.normalized();
        // Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw
        // of 0.125 lands at half the radius.
        const float r = radius * std::cbrt((u(random_) + 1) * 0.5f);
        local = d * r;
        dir = t.transformDirection(d);
    }
    p.position = t.transformPoint(local);
    p.velocity = dir * startSpeed;
    // The lower bound keeps colorOf() from dividing by zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0)
        return;
    const Vector3 gravity{0, -9.81f * gravityModifier, 0};
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // The expired go before emission, which frees their places under maxParticles for this step's
    // births.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_)
        return;
    cycleTime_ += dt;
    if (!looping && cycleTime_ > duration) {
        playing_ = false;
        return;
    }
    // The fraction carries over between frames: a rate of 10 with dt 0.25 gives 2.5, so two are
    // born now and 0.5 waits.
    emitAccumulator_ += emissionRate * dt;
    while (emitAccumulator_ >= 1) {
        emitAccumulator_ -= 1;
        spawnOne();
    }
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return Color::lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleSystem::describe(FieldList& f) {
    f.add("emissionRate", emissionRate);
    f.add("startLifetime", startLifetime);
    f.add("startSpeed", startSpeed);
    f.add("startSize", startSize);
    f.add("startColor", startColor);
    f.add("endColor", endColor);
    f.add("gravityModifier", gravityModifier);
    f.addComputed(
        "shape", FieldKind::String,
        [this] { return json::quote(shape == ParticleShape::Box ? "Box" : "Sphere"); },
        [this](std::string_view s) {
            // An unknown name is refused and leaves the shape as it was.
            if (s != "Box" && s != "Sphere")
                return false;
            shape = s == "Box" ? ParticleShape::Box : ParticleShape::Sphere;
            return true;
        });
    f.add("boxSize", boxSize);
    f.add("radius", radius);
    f.add("maxParticles", maxParticles);
    f.add("looping", looping);
    f.add("duration", duration);
    f.add("autoPlay", autoPlay);
    f.add("randomSeed", randomSeed);
    f.add("texture", texture);
    f.addComputed("particleCount", FieldKind::Int,
                  [this] { return std::to_string(particles_.size()); });
}

} // namespace engine
