// Particle system component: simple CPU particles in world space for snow and hit effects.
// Particles are born at `emissionRate` per second (plus bursts from emit()) at random points
// of a box or sphere around the object, fly at `startSpeed` (box: along the object's forward;
// sphere: outwards), fall with `gravityModifier` x 9.81, fade from startColor to endColor
// and die after `startLifetime` seconds. Random numbers come from `randomSeed`, so a run
// looks the same every time. Drawn as camera-facing quads, blended.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

#include <random>
#include <vector>

namespace engine {

enum class ParticleShape { Box, Sphere };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Component {
    VQ_COMPONENT(ParticleSystem)
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    float emissionRate = 10;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    ParticleShape shape = ParticleShape::Box;
    /// Box size in the object's units (centred on it).
    Vector3 boxSize{1, 1, 1};
    float radius = 1;
    int maxParticles = 1000;
    bool looping = true;
    /// Emission time of one cycle; without looping emission stops after it.
    float duration = 5;
    bool autoPlay = true;
    int randomSeed = 1;
    /// Picture of one particle; nullptr gives a soft round dot.
    TexturePtr texture;

    void play();
    /// Stops emitting; living particles finish their lives.
    void stop();
    void clear();
    /// Emits `count` particles at once.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour of a particle for its age.
    Color colorOf(const Particle& p) const;
    /// Advances the simulation (called every frame with the game's frame time).
    void simulate(float dt);

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void spawnOne();

    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    bool playing_ = false;
    bool seeded_ = false;
    float emitAccumulator_ = 0;
    float cycleTime_ = 0;
};

} // namespace engine
