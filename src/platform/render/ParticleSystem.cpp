/*
 * Emits particles from bursts and a steady rate, then ages and moves them on the CPU. Play resets
 * the clocks and fixes the emission scale; Update then feeds Simulate, which runs the emission
 * timeline before it integrates the particles. New particles pass through EmitOne, where the
 * maxParticles limit is applied. A stopped system stays in the playing state until its last
 * particle dies, unless it is cleared.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace bulwark {

namespace {
constexpr float kGravity = 9.81f;
}

float ParticleSystem::Rand01() {
    // xorshift64*: cheap and independent of the game's random stream.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fit a float exactly, so the result lies in 0..1 with 1 excluded.
    uint64_t r = rng_ * 0x2545F4914F6CDD1DULL;
    return static_cast<float>(r >> 40) / static_cast<float>(1ULL << 24);
}

void ParticleSystem::Awake() {
    // A non-zero randomSeed repeats the same sequence. The state must not end up zero: xorshift
    // would stay there, and Play and Emit read zero as not yet seeded.
    uint64_t seed = randomSeed ? randomSeed : InstanceId() * 0x9E3779B97F4A7C15ULL;
    rng_ = seed ? seed : 0x1234567ULL;
}

void ParticleSystem::OnEnable() {
    Renderer::Of(world()).Add(this);
    // Acts on every enable, not just the first, because OnDisable has stopped and cleared the
    // system.
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
    if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
}

void ParticleSystem::Update() {
    const TimeState& t = world().time();
    Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

int ParticleSystem::Scaled(int count) const {
    return static_cast<int>(std::lround(static_cast<float>(count) * scale_));
}

int ParticleSystem::PeakParticles() const {
    // Everything a cycle's bursts emit, once per cycle a particle can outlive, plus the rate's share.
    const float life = std::max(startLifetimeMin, startLifetimeMax);
    const float cycle = std::max(duration, 1e-3f);
    // With a duration of 1 and a life of 2.5, a loop counts ceil(2.5) + 1 = 4 overlapping cycles.
    const int cyclesAlive = loop ? static_cast<int>(std::ceil(life / cycle)) + 1 : 1;
    int perCycle = 0;
    for (const ParticleBurst& b : bursts)
        perCycle += Scaled(b.count) * std::max(1, b.cycles);
    const float rate = rateOverTime * scale_;
    const double peak = static_cast<double>(perCycle) * cyclesAlive + std::ceil(rate * life) + 1.0;
    return static_cast<int>(std::min(peak, static_cast<double>(std::max(0, maxParticles))));
}

void ParticleSystem::Reserve() {
    particles_.reserve(static_cast<size_t>(PeakParticles()));
    burstFired_.reserve(bursts.size());
}

void ParticleSystem::Play() {
    // A system that is stopping may restart; its live particles are kept.
    if (playing_ && !stopping_) return;
    if (rng_ == 0) Awake();
    const Renderer* renderer = world().GetSystem<Renderer>();
    // Must precede PeakParticles, which reads scale_ for both the bursts and the rate.
    scale_ = std::max(0.0f, emissionScale * (renderer ? renderer->settings.particleScale : 1.0f));
    if (particles_.capacity() < static_cast<size_t>(PeakParticles()) ||
        burstFired_.capacity() < bursts.size())
        Reserve();
    playing_ = true;
    stopping_ = false;
    time_ = 0;
    cycle_ = 0;
    delayLeft_ = startDelay;
    emitAccumulator_ = 0;
    burstFired_.assign(bursts.size(), 0);
}

void ParticleSystem::Stop(bool clear) {
    stopping_ = true;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    // Works without Play, so the generator may still need its seed here.
    if (rng_ == 0) Awake();
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vec3 pos{}, dir{};
    float a = RandRange(0, 2.0f * kPi);
    switch (shape) {
        case ParticleShape::Cone: {
            // The square root spreads points evenly over the disc instead of crowding the centre.
            // Position and direction share the angle a, so particles lean outward from the z axis.
            float r = shapeRadius * std::sqrt(Rand01());
            pos = {std::cos(a) * r, std::sin(a) * r, 0};
            float theta = shapeAngle * kDeg2Rad * std::sqrt(Rand01());
            dir = {std::sin(theta) * std::cos(a), std::sin(theta) * std::sin(a), std::cos(theta)};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Point: {
            // A uniform z with a uniform angle gives directions spread evenly over the sphere; the
            // cube root below does the same for the volume.
            float z = RandRange(-1, 1);
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            if (shape == ParticleShape::Sphere) pos = dir * (shapeRadius * std::cbrt(Rand01()));
            break;
        }
    }
    Particle p;
    float speed = RandRange(startSpeedMin, startSpeedMax);
    // World particles take the transform once, at birth, and do not follow later moves of the
    // object.
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, RandRange(startLifetimeMin, startLifetimeMax));
    p.size = RandRange(startSizeMin, startSizeMax);
    p.rotation = RandRange(startRotationMin, startRotationMax);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    if (playing_ && !stopping_) {
        float emitDt = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= dt;
            // Only the time past the delay emits: 0.1 left and a step of 0.25 give 0.15.
            emitDt = delayLeft_ < 0 ? -delayLeft_ : 0;
        }
        // The second condition lets bursts at time 0 fire even on a step of zero length.
        if (emitDt > 0 || (delayLeft_ <= 0 && time_ == 0)) {
            time_ += emitDt;
            // The fraction carries over: 10 per second over 0.25 s adds 2.5, so two are emitted
            // and 0.5 waits.
            emitAccumulator_ += rateOverTime * scale_ * emitDt;
            while (emitAccumulator_ >= 1.0f) {
                EmitOne();
                emitAccumulator_ -= 1.0f;
            }
            // Bursts given after playing began (a system set up while active) count from none fired.
            if (burstFired_.size() != bursts.size()) burstFired_.resize(bursts.size(), 0);
            // Bursts of this cycle; a loop starts the next cycle (and its bursts) when the duration is over.
            for (;;) {
                float cycleEnd = std::max(duration, 1e-3f);
                float local = std::min(time_, cycleEnd);
                for (size_t i = 0; i < bursts.size(); ++i) {
                    const ParticleBurst& b = bursts[i];
                    int& fired = burstFired_[i];
                    // A burst at 0.2 with interval 0.5 and three cycles fires at 0.2 and 0.7 when
                    // the duration is 1; the third, at 1.2, falls outside the cycle and is
                    // dropped.
                    while (fired < std::max(1, b.cycles) &&
                           local >= b.time + static_cast<float>(fired) * b.interval &&
                           b.time + static_cast<float>(fired) * b.interval < cycleEnd) {
                        Emit(Scaled(b.count));
                        ++fired;
                    }
                }
                if (time_ < cycleEnd) break;
                if (!loop) {
                    stopping_ = true;
                    break;
                }
                // Keeps the remainder, so a long step catches up cycle by cycle: 2.3 with a
                // duration of 1 runs two full cycles, then 0.3 of the next.
                time_ -= cycleEnd;
                ++cycle_;
                burstFired_.assign(bursts.size(), 0);
            }
        }
    }
    Vec3 gravity = Vec3::Down() * (gravityModifier * kGravity);
    // Clamped at zero so that strong drag over a long step halts a particle rather than reversing
    // it.
    float damp = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last particle and leaves i in place, so the moved one is
            // still stepped this time. Order is not preserved.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * damp;
        p.position += p.velocity * dt;
        ++i;
    }
    if (stopping_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    Color over = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.age / p.lifetime);
    return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    // Size 2 with an end factor of 0.5 is 2 * 0.75 = 1.5 at half life.
    return p.size * math::LerpUnclamped(1.0f, sizeOverLifetimeEnd, p.age / p.lifetime);
}

}  // namespace bulwark
