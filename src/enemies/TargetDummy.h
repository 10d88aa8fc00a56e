#pragma once
// A static practice target: it takes the suit's shots, the beam and the missiles like an enemy,
// flashes, shows the hit marker, falls at zero life (raising the enemy-death event) and stands up again.

#include "platform/character/Damageable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "player/EnemyTarget.h"

namespace bulwark {

class Collider;
class MeshRenderer;

class TargetDummy : public Component, public EnemyTarget, public Damageable {
public:
    // Set from the dummy's template (content/dummy.json).
    float maxLife = 100.0f;
    float life = 100.0f;
    float respawnTime = 3.0f;
    Ref<MeshRenderer> body;
    Ref<GameObject> model;

    Component& EnemyComponent() override { return *this; }
    const NamedOps* GetNamedOps() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Damage(float amount, const Vec3& point, const Vec3& direction, GameObject* attacker) override;
    void Hit(float value, bool critical);
    void Respawn();

private:
    void Lower(float amount);

    Color baseColor_{};
    float flash_ = 0;
    Ref<Collider> beam_;
};

}  // namespace bulwark
