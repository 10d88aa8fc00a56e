#pragma once
// The arena's level: drops the current suit (GameSaves.currentPlayer) at "PlayerStart" and hands it out.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "player/MissionLevel.h"

namespace bulwark {

class ArenaLevel : public Component, public MissionLevel {
public:
    void Awake() override;
    void Start() override;

    Transform* GetCurrentPlayer() override;

    // Where the suit lands when the scene has no "PlayerStart", and how far above the spot it drops.
    Vec3 fallbackStart{};
    float dropHeight = 0;

private:
    Ref<GameObject> suit_;
};

}  // namespace bulwark
