#pragma once
// The phased primary fire that the sentinel and the shielded spider share: the right mount's burst
// grows below half life, an opening delay holds the first shots, the left mount is asked every
// 0.75 s of calls, and at 30 % life both primaries are wrecked and fall silent. The secondary pair
// joins only at 30 % life or less.

namespace bulwark {

class GenericEnemy;

class BossFiring {
public:
    struct Timers {
        float& t;
        float& t1;
    };
    // The right mount's burst by life: kBurst rounds, kLongBurst below half life.
    static void SetBursts(GenericEnemy& boss);
    // `openingDelay` is the delay this call waits for (the caller picks it by life). Returns whether
    // the right mount was asked to fire.
    static bool Primary(GenericEnemy& boss, float d, Timers timers, float openingDelay);
    static void Secondary(GenericEnemy& boss, float d);
    // Rounds per burst of the right primary mount at full and below half life.
    static constexpr float kBurst = 16;
    static constexpr float kLongBurst = 80;
    static constexpr float kLongBurstBelow = 0.5f;
    static constexpr float kLeftGate = 0.75f;
};

}  // namespace bulwark
