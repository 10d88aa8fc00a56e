#pragma once
// A short shake of the camera it sits on. Impulses add trauma (0..1); each frame the camera is pushed by
// up to `maxOffset` metres and rolled by up to `maxRoll` degrees along smooth noise, scaled by the
// square of the trauma, and the trauma falls by `decay` a second, so a blast jolts and settles quickly.
// The push is added after the camera's rig placed it (its LateUpdate runs after the rig's: add it after
// the rig) and taken off again at the next frame tick, so the framing never sees it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class World;

class CameraShake : public Component {
public:
    float maxOffset = 0.35f;  // metres at full trauma
    float maxRoll = 1.5f;     // degrees at full trauma
    float frequency = 16.0f;  // noise cycles per second
    float decay = 1.6f;       // trauma lost per second

    // Adds `amount` (0..1) of trauma; the total stays at most 1.
    void AddTrauma(float amount);
    float trauma() const { return trauma_; }
    // The push and roll applied this frame.
    const Vec3& offset() const { return offset_; }
    float roll() const { return roll_; }

    // Shakes the main camera, when it carries a CameraShake, by `strength` at `at`, falling off to
    // nothing at `radius` metres from the camera.
    static void Impulse(World& world, const Vec3& at, float strength, float radius);

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    float Noise(int axis) const;
    void TakeOff();

    float trauma_ = 0;
    float time_ = 0;
    float seed_[4] = {};
    Vec3 offset_{};
    float roll_ = 0;
    // Where the shake left the camera, to tell whether anything moved it since.
    bool applied_ = false;
    Vec3 shakenPosition_{};
};

}  // namespace bulwark
