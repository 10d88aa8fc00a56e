#pragma once
// What the suit's targeting and air strike need of an enemy. GenericEnemy derives from it next to
// Component (as it does from PoolableEnemy), so the suit finds enemies with GetComponent<EnemyTarget>()
// and FindObjectsOfType<EnemyTarget>() and hears their deaths through the class-wide onEnemyDeath,
// which GenericEnemy::onEnemyDeath names through inheritance.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace bulwark {

class EnemyTarget {
public:
    virtual ~EnemyTarget() = default;

    // The enemy's component (its scene object is the one missiles fly to).
    virtual Component& EnemyComponent() = 0;
    GameObject& EnemyObject() { return EnemyComponent().gameObject(); }
    // A hit from the suit's hitscan shoulder weapon; GenericEnemy's own HitEnemy takes it. Other
    // targets (a practice dummy) ignore it.
    virtual void HitEnemy(float value, bool playerHit, bool critical) {}

    // Raised by a dying enemy with itself; the raiser does nothing without listeners.
    static inline Event<EnemyTarget*> onEnemyDeath;
    static void TriggerEnemyDeathEvent(EnemyTarget* enemy) { onEnemyDeath.Raise(enemy); }

    // The enemy on the object or its nearest ancestor, or null.
    static EnemyTarget* FindOnOrAbove(const GameObject& object) {
        return object.GetComponentInParent<EnemyTarget>();
    }
};

// A weak handle to an enemy: reads as null once the enemy's component is destroyed.
class EnemyRef {
public:
    EnemyRef() = default;
    EnemyRef(EnemyTarget* enemy) { Reset(enemy); }
    EnemyTarget* Get() const { return component_ ? enemy_ : nullptr; }
    EnemyTarget* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const EnemyTarget* other) const { return Get() == other; }
    void Reset(EnemyTarget* enemy = nullptr) {
        enemy_ = enemy;
        component_ = enemy ? &enemy->EnemyComponent() : nullptr;
    }

private:
    EnemyTarget* enemy_ = nullptr;
    Ref<Component> component_;
};

}  // namespace bulwark
