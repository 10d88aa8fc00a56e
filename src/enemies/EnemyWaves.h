#pragma once
// What the bosses need of the wave spawner: the class-wide info-text event that WavesController
// raises (its onInfoTextWave is this one).

#include <string>

#include "platform/core/Event.h"

namespace bulwark {

class EnemyWaves {
public:
    virtual ~EnemyWaves() = default;
    // The HUD shows `text`; with `destroy` it goes away by itself.
    static inline Event<const std::string&, bool> onInfoTextWave;
    static void TriggerInfoTextWaveEvent(const std::string& text, bool destroy) {
        onInfoTextWave.Raise(text, destroy);
    }
};

}  // namespace bulwark
