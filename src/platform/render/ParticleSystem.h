#pragma once
// Camera-facing billboards emitted in bursts and at a rate (muzzle flashes, impacts, explosions,
// thrusters). Simulated on the CPU each frame in game time; the renderer draws the live particles.
// Draws of its own random stream so effects never disturb the game's seeded Random.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace bulwark {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of the system
    int count = 10;
    int cycles = 1;         // times it fires within each cycle of the system
    float interval = 0.1f;  // between its cycles
};

enum class ParticleShape {
    Point,   // all from the origin, in random directions
    Sphere,  // from inside a sphere of `shapeRadius`, outwards
    Cone,    // from a disc of `shapeRadius`, along forward, spread by `shapeAngle`
};

enum class ParticleSpace { World, Local };

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position{};  // in the simulation space
        Vec3 velocity{};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color = Color::White();  // start colour of this particle
        float rotation = 0;            // degrees, about the view axis
    };

    // Main settings.
    float duration = 1.0f;  // length of one cycle
    bool loop = true;
    bool playOnAwake = true;  // starts when enabled
    float startDelay = 0;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
    float startSizeMin = 1.0f, startSizeMax = 1.0f;
    float startRotationMin = 0, startRotationMax = 0;
    Color startColor = Color::White();
    // Colour over life: the start colour multiplied by a blend from `colorOverLifetimeStart` at birth
    // to `colorOverLifetimeEnd` at death (fade-outs: end alpha 0).
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float sizeOverLifetimeEnd = 1.0f;  // size multiplier at death (1 at birth)
    float gravityModifier = 0;         // times 9.81 down
    float drag = 0;                    // per second, fraction of speed lost
    int maxParticles = 1000;
    // Counts of bursts and the rate are multiplied by this and by the renderer's `particleScale` (the
    // quality level's budget, read when the system starts playing).
    float emissionScale = 1.0f;
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool useUnscaledTime = false;

    // Emission.
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 0.1f;

    // Null: an additive white material.
    std::shared_ptr<Material> material;
    uint32_t randomSeed = 0;  // 0: from the instance

    // Sizes the buffers for the most particles this system can show at once (its bursts and rate over
    // the longest lifetime, scaled, capped by `maxParticles`), so playing and emitting allocate nothing.
    // Play does it when the settings outgrew the buffers.
    void Reserve();
    int reservedParticles() const { return static_cast<int>(particles_.capacity()); }

    void Play();
    // Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    // Advances the simulation by `dt` seconds (Update does this with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && !stopping_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    int PeakParticles() const;
    int Scaled(int count) const;
    float Rand01();
    float RandRange(float a, float b) { return a + (b - a) * Rand01(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool stopping_ = false;
    float time_ = 0;  // within the current cycle, after the start delay
    int cycle_ = 0;
    float delayLeft_ = 0;
    float emitAccumulator_ = 0;
    std::vector<int> burstFired_;  // cycles fired per burst
    uint64_t rng_ = 0;
    float scale_ = 1.0f;  // emissionScale times the renderer's, as of the last Play
};

}  // namespace bulwark
