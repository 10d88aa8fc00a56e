#pragma once
// A pickup an enemy drops: each time the pool's copy is activated it hops up from where it was placed,
// its solid box comes back a moment later (so it leaves the dead enemy's body first), and while the
// first tutorial points at pickups it carries a marker that follows it. The suit's contacts decide
// what it gives, from the object's tag ("PowerUp" + its kind). The marker goes with the pickup.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "projectiles/PoolClients.h"
#include "shell/GameEnums.h"

namespace bulwark {

class BoxCollider;
class GameObject;
class InGameController;
class Rigidbody;
class SphereCollider;

class PowerUpScript : public Component, public PoolablePowerUp {
public:
    PowerUps powerUpType = PowerUps::None;
    Ref<Rigidbody> rb;
    Ref<SphereCollider> sphereCollider;
    Ref<BoxCollider> boxCollider;
    Ref<InGameController> inGameController;
    Template checkPointMarker;
    Ref<GameObject> currentMarker;
    // The hop's impulse is drawn from this range (content).
    Vec2 hopImpulse{3, 4.5f};
    // Seconds before the solid box comes back.
    float colliderDelay = 0.1f;
    // The tutorial steps during which pickups are marked.
    std::vector<int> markerSteps{4, 5, 6};

    PowerUps PoolPowerUpType() const override { return powerUpType; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    const NamedOps* GetNamedOps() const override;

    void EnableCollider();

private:
    void DropMarker();
};

}  // namespace bulwark
