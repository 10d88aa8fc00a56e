#pragma once
// The base of every robot enemy: life and levelling, the once-a-second target choice, the chase to
// a standoff point over the navigation mesh, the firing decision, hits (critical chains, plasma),
// and death (score and experience, objectives, the death animation, the delayed removal back into
// its pool with a death effect and a power-up drop, and the class-wide death event).
//
// Lives in the enemy pool (or the scene, pre-spawned): it never destroys itself, it deactivates. A
// reused enemy keeps its first-hit, startled, warm-up clock, critical chain and target; SetTheEnemy
// restores life, speed, score and weapons. Plasma contact is cleared on death and on set-up.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/EnemyProperties.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/character/Damageable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"
#include "player/EnemyTarget.h"
#include "projectiles/PoolClients.h"

namespace bulwark {

class Collider;
class EnemyHud;
class EnemyLevel;
class GameConfig;
class GameStatus;
class PlayerControllerNew;
class WeaponProperties;

class GenericEnemy : public Component, public EnemyTarget, public PoolableEnemy, public Damageable {
public:
    // Its deaths are heard through EnemyTarget::onEnemyDeath, which GenericEnemy::onEnemyDeath names.
    static void TriggerEnemyDeathEvent(GenericEnemy* trans);
    // The level's current boss while it is alive in the scene: null once it is destroyed or back in its
    // pool.
    static GenericEnemy* CurrentBoss();

    float startleDistance = 0;
    float maxDistance = 0;
    float attackDistance = 10;
    bool preSpawned = false;
    int preSpawnedLevel = 1;
    bool isActive = true;
    int opponentsLayerMask = 0;
    EnemyProperties enemyProperties;
    float enemyLife = 0;
    Ref<Transform> target;
    Ref<Transform> spawnTarget;
    Ref<Animator> enemyAnimator;
    Ref<Transform> enemyTopBody;
    float rotationSpeed = 3;
    Ref<Transform> lifeBar;
    Template deathEffect;
    Template weaponDestroyEffect;
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<std::string> animationDeath{"fallBack", "fallForward"};
    Ref<GameObject> lifeBarGO;
    bool followPlayer = false;
    float initialAngularSpeed = 0, initialAcceleration = 0;
    Vec3 unfollowingPos{};
    bool death = false;
    Ref<NavMeshAgent> navMeshAgent;
    bool firsthit = false;
    float initialScore = 0, initialLife = 0, initialSpeed = 0;
    Ref<AudioSource> audioSource;
    std::vector<Vec3> path;
    Ref<GameConfig> gameConfig;
    GameStatus* gameStatus = nullptr;
    bool hitByPlasma = false;
    Ref<PlayerControllerNew> playerController;
    bool isRunning = false;
    bool hasIk = false;
    bool leftHandAttached = true, rightHandAttached = true;
    Ref<Component> inGameController;  // carries EnemyHud
    Ref<Component> levelController;   // carries EnemyLevel
    bool isReloading = false;
    std::vector<PowerUps> powerUps;
    Vec2 powerupInterval{};
    Template bullet;
    float repeatAttackDelay = 1;
    float attackAngle = 180;
    float lastAttackTime = 0;
    int criticalCount = 0;
    float critTime = 0;
    float time = 0;
    bool startled = false;

    // EnemyTarget, PoolableEnemy, Damageable.
    Component& EnemyComponent() override { return *this; }
    EnemyType PoolEnemyType() const override { return enemyProperties.enemyType; }
    void AddToMaxDistance(float units) override { maxDistance += units; }
    // A hitscan weapon's hit: a player hit, never forced critical.
    void Damage(float amount, const Vec3& point, const Vec3& direction, GameObject* attacker) override;

    const NamedOps* GetNamedOps() const override;

    // Creation and the set-up before the first frame.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    virtual void SetTheEnemy(int enemyLevel);
    virtual void LookAtTarget();
    virtual void ResetLookAtTarget() {}
    void HitEnemy(float value, bool playerHit, bool critical) override;
    virtual void KillEnemy(bool playerHit);
    virtual void ShootPrimaryWeapon(float distanceToTarget);
    virtual void ShootSecondaryWeapon(float distanceToTarget);
    virtual void DeactivateWeapon(WeaponProperties* weapon);

    void CheckForTarget();
    void DisableEnemy();
    void CheckCritical(float clock);
    void Attack(const Vec3& targetPosition);

    float AttackDistance() const { return attackDistance; }
    bool CanAttack() const { return true; }
    float AttackAngle() const { return attackAngle; }
    float CalculateLife(int levelEnemy) const;
    float CalculateEnemySpeed(int levelEnemy) const;
    static float calculatePathDistance(const std::vector<Vec3>& corners);

    // A player's hitscan hit on `collider`: "EnemyTop" is critical, "Enemy" is not; a collider with
    // no enemy above it is ignored. Returns whether an enemy took the hit.
    static bool HitscanHit(GameObject& collider, float damage);

    // The four mounts that are present, in order: primary left, primary right, secondary left,
    // secondary right (absent ones are null).
    std::array<WeaponProperties*, 4> Mounts() const;
    // The plasma gun's damage per second at its upgrade level (the fifth suit's primary weapon).
    float PlasmaDamagePerSecond() const;
    // The target qualifies to be fired at: an ally, the living player or the practice target.
    bool TargetQualifies() const;

    enum class PopupKind { Critical, Experience };
    Routine Popup(PopupKind kind);

    // A debugging line written every frame or every second: only while the log output is on (the game
    // switches it off), so a running fight builds no strings for it.
    static void FrameLog(std::string_view text);
    // Steps the variants share.
    // The frame tick's common start: the clock, the dying frame, no target, a dormant pre-spawned enemy
    // (`tutorialBoss`: waking it may move the tutorial on). False when the frame ends there; else
    // `distance` is the distance to the target.
    bool BeginFrame(float& distance, bool tutorialBoss);
    // The bosses' frame tick: no roller mode, a fixed chase speed, fire whenever the target
    // qualifies; a startled pre-spawned boss moves the tutorial on from its step 3.
    void BossUpdate(bool logDistance);
    // Whether the remaining life is below (or at) `fraction` of the levelled maximum.
    bool LifeBelow(float fraction) const { return enemyLife < fraction * enemyProperties.life; }
    bool LifeAtMost(float fraction) const { return enemyLife <= fraction * enemyProperties.life; }
    // Frame tick steps the bosses reuse.
    void DeathFrame();
    void HoldAndDestination();
    void AnimatorFrame();
    void PlasmaFrame();
    // The left/right range rule on one pair; `lookInBranch` looks at the target again before firing.
    // Returns false when out of range (the caller decides whether to reset the aim).
    bool FireByRange(const WeaponEquipped& pair, float d, bool lookInBranch = false);
    // Turns a transform about the vertical axis toward the target's horizontal direction by at most
    // 2 x the game clock in degrees.
    void TurnTowardTarget(Transform& t) const;
    Vec3 AimPoint() const;
    void ShowLifeBar();
    void UpdateLifeBar();
    PlayerControllerNew* FindPlayer();
    EnemyLevel* Level() const;
    EnemyHud* Hud() const;

private:
    void SetTargetOnWeapons();
    // The beam touching the enemy is still on (a beam switched off sends no exit).
    bool PlasmaStillOn();
    Ref<Collider> plasma_;
    // The last look of the base aim (LookAtTarget): its frame, point and body. Compared only, never
    // dereferenced.
    uint64_t aimedFrame_ = UINT64_MAX;
    Vec3 aimedAt_{};
    const Transform* aimedTop_ = nullptr;
};

}  // namespace bulwark
