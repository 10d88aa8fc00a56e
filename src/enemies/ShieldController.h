#pragma once
// The shield some enemies carry: a trigger volume round the carrier that stops the player's and the
// allies' projectiles, losing their damage from its strength until it breaks and its object goes
// inactive. The suit's targeting locks on the carrier through it. A carrier taken from its pool again
// gets its shield back whole (see ShieldCarrier). It flashes on a hit and leaves a burst of shards
// when it breaks.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "player/EnemyShield.h"

namespace bulwark {

class Collider;
class GenericEnemy;
class Material;
class MeshRenderer;

class ShieldController : public Component, public EnemyShield {
public:
    // The shield's strength (scene data), and what it is restored to.
    float hp = 100;
    float initialHp = 100;
    Ref<GenericEnemy> enemy;
    // The dome drawn for the shield, its look on a hit, and the shards shown when it breaks.
    Ref<MeshRenderer> dome;
    std::shared_ptr<Material> flashMaterial;
    float flashTime = 0.12f;
    Template shatterEffect;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void GetHit(float dmg);
    // Whole again and shown (the carrier was set up anew).
    void Restore();
    bool broken() const { return broken_; }

    EnemyTarget* ShieldedEnemy() const override;

private:
    Routine Flash();
    bool broken_ = false;
    std::shared_ptr<Material> domeMaterial_;
    RoutineId flash_ = 0;
};

}  // namespace bulwark
