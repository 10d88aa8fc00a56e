#pragma once
// An allied soldier: it holds its post, turns (within its heading limits) toward the nearest robot it
// can see, and fires its rifle in bursts while that robot is in range and in its line of fire,
// reloading after each magazine with its hands off the rifle. Robot shots that reach it drain its
// squad's shared hit points (NPCGroupController); once the squad gives up it walks to the retreat
// point with the standard character mover, for good. Its shots carry the tag "ProjectileNPC".

#include <vector>

#include "enemies/AllySoldier.h"
#include "enemies/EnemyProperties.h"
#include "platform/character/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

class AudioSource;
class Collider;
class GenericEnemy;
class NavMeshAgent;
class NPCGroupController;
class ThirdPersonCharacter;

class NPCController : public Component, public AllySoldier, public AnimatorIKHandler {
public:
    // Fields, in declaration order (scene data where the content sets them).
    bool hasIk = true;
    Vec2 rotationLimits{};
    Ref<Transform> target;
    float targetDist = 0;
    float delayBetweenRounds = 0.2f;
    int ammo = 12;
    int burstAmmo = 4;
    float burstTime = 4;
    float range = 30;
    int layerMask = ~0;
    Vec3 targetOffset{};
    float spreadX = 0;
    float spreadY = 0;
    float coolDown = 0;
    float reloadingTime = 2;
    Ref<GameObject> muzzleFlash;
    Ref<AudioSource> audio;
    ProjectileProperties projectileProperties;
    Ref<NPCGroupController> nPCGroupController;
    Ref<ThirdPersonCharacter> thirdPersonCharacter;
    Ref<NavMeshAgent> navMeshAgent;
    Ref<Animator> anim;
    Ref<Transform> weapon;
    Ref<Transform> leftHandPos;
    Ref<Transform> rightHandPos;
    Ref<Transform> rightHandTransform;
    Ref<Transform> rightHandBoneTransform;
    float lookAtHeight = 0;
    bool canShoot = false;
    bool isReloading = false;
    bool weaponPosUpdated = false;
    Vec3 defaultWeaponPos{};
    Ref<Transform> provisionalTarget;

    // AllySoldier.
    Component& SoldierComponent() override { return *this; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnAnimatorIK(int layerIndex) override;
    const NamedOps* GetNamedOps() const override;

    void CheckForTarget();
    void CheckForRaycast();
    void Shoot();
    // The squad gave up: walk to `destination` and fight no more.
    void Retreat(const Vec3& destination);

    // Shots fired since the soldier was made (tools and tests).
    int shotsFired() const { return shotsFired_; }

    Routine Firing();
    Routine Reload();

private:
    // A ray from the muzzle that meets a robot: a collider tagged "Enemy" or "EnemyTop", or under one
    // tagged "Enemy".
    bool RayMeetsRobot(const Vec3& direction, float reach) const;
    Vec3 MuzzlePosition() const;
    int shotsFired_ = 0;
    // Spreads the soldiers' first checks over this many steps of half a second.
    static constexpr int kCheckPhases = 30;
    static inline int nextCheckPhase_ = 0;
};

}  // namespace bulwark
