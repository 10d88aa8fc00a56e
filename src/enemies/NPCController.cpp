/*
 * Runs a soldier on two clocks: repeating checks pick the target and set canShoot, while Update
 * turns the body and measures targetDist each frame. The Firing coroutine waits on those two
 * values, spends the magazine and hands over to Reload, which starts Firing again, so the two take
 * turns. Hits go to the squad's shared life. When that runs out the squad calls Retreat, which
 * stops the coroutines, and Update then just drives the mover along the agent's planned path.
 */
#include "enemies/NPCController.h"

#include <algorithm>
#include <cmath>

#include "enemies/GenericEnemy.h"
#include "enemies/NPCGroupController.h"
#include "enemies/RobotRoster.h"
#include "enemies/WeaponProperties.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/ThirdPersonCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "projectiles/ProjectileReceivers.h"

namespace bulwark {

namespace {

// Headings compared in (-180, 180], so limits either side of north hold.
float SignedAngle(float degrees) {
    // The remainder keeps its sign, so both ends need folding: 350 becomes -10, -190 becomes 170,
    // and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// How far past a robot's aim point the sight ray still looks.
constexpr float kSightBeyond = 3.0f;

bool IsRobot(const Collider& c) {
    GameObject& o = c.gameObject();
    return o.CompareTag("Enemy") || o.CompareTag("EnemyTop") ||
           PlayerControllerNew::FindParentWithTag(&o, "Enemy") != nullptr;
}

}  // namespace

const NamedOps* NPCController::GetNamedOps() const {
    // These names must match the strings Start passes to InvokeRepeating, so rename them together.
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("CheckForTarget", &NPCController::CheckForTarget)
                                    .Add("CheckForRaycast", &NPCController::CheckForRaycast);
    return &ops;
}

void NPCController::OnEnable() {
    Join();
}

void NPCController::OnDisable() {
    Leave();
}

void NPCController::Start() {
    // Every soldier checks once a second; their first checks are spread over half a second of frames,
    // so a crowd of soldiers never casts all its rays in one frame.
    const float phase = static_cast<float>(nextCheckPhase_++ % kCheckPhases) / (2.0f * kCheckPhases);
    // The phase runs from 0 to 29/60: the first soldier checks at 1 s, the thirtieth at about 1.48
    // s, and the next one at 1 s again.
    InvokeRepeating("CheckForTarget", 1 + phase, 1);
    InvokeRepeating("CheckForRaycast", 1 + phase, 1);
    StartCoroutine(Firing());
    if (Transform* parent = transform().parent())
        nPCGroupController = parent->gameObject().GetComponent<NPCGroupController>();
    thirdPersonCharacter = GetComponent<ThirdPersonCharacter>();
    navMeshAgent = GetComponent<NavMeshAgent>();
    // The agent only plans the retreat; the mover walks it.
    if (NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->updatePosition = false;
        agent->updateRotation = false;
    }
    // Physics does not push the soldier while it holds its post; Retreat turns this off again.
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    if (!audio) audio = GetComponent<AudioSource>();
    anim = GetComponent<Animator>();
    // The rest position relative to the parent, to which OnAnimatorIK brings the weapon back after
    // a reload.
    if (Transform* w = weapon.Get()) defaultWeaponPos = w->localPosition();
}

Vec3 NPCController::MuzzlePosition() const {
    const GameObject* m = muzzleFlash.Get();
    return m ? m->transform().position() : transform().position() + Vec3{0, 1.4f, 0};
}

bool NPCController::RayMeetsRobot(const Vec3& direction, float reach) const {
    RaycastHit hit;
    // The first collider the ray meets decides, so a wall or another soldier on the mask in front
    // of a robot gives false.
    return Physics::Raycast(MuzzlePosition(), direction, hit, reach, layerMask) && IsRobot(*hit.collider);
}

void NPCController::CheckForTarget() {
    // Robots at this distance or farther are never chosen. If no robot is seen, the earlier target
    // stays.
    float best = 9999;
    const Vec3 here = transform().position();
    for (RobotRoster* marker : RobotRoster::Active()) {
        GenericEnemy* robot = marker->Robot();
        if (!robot || !robot->gameObject().activeInHierarchy()) continue;
        provisionalTarget = &robot->transform();
        const float d = Vec3::Distance(here, robot->transform().position());
        // Tested before the ray, so robots no nearer than the best one seen so far cost no cast.
        if (d >= best) continue;
        const Vec3 aim = robot->transform().position() + Vec3{0, 1, 0} - MuzzlePosition();
        // Past the robot by its own reach: what lies beyond a robot the ray passed does not matter to
        // this choice, and a short ray is a cheap one.
        if (RayMeetsRobot(aim.Normalized(), aim.Length() + kSightBeyond)) {
            target = &robot->transform();
            best = d;
        }
    }
}

void NPCController::CheckForRaycast() {
    const Transform* w = weapon.Get();
    // The ray follows the barrel, not the line to the target, so any robot in front of it allows
    // firing.
    canShoot = RayMeetsRobot(w ? w->forward() : transform().forward(), Physics::kInfinity);
}

void NPCController::Update() {
    NPCGroupController* squad = nPCGroupController.Get();
    if (squad && squad->destroyed) {
        if (ThirdPersonCharacter* mover = thirdPersonCharacter.Get()) {
            const NavMeshAgent* agent = navMeshAgent.Get();
            // The agent does not move the body itself, so its desired velocity is passed to the
            // mover; without an agent the soldier stands still.
            mover->Move(agent ? agent->desiredVelocity() : Vec3{}, false, false);
        }
        return;
    }
    Transform* t = target.Get();
    if (!t) {
        // Without a target the search runs every frame instead of waiting for the next repeat.
        CheckForTarget();
        return;
    }
    const Quat before = transform().rotation();
    Vec3 toTarget = t->position() - transform().position();
    toTarget.y = 0;
    // A target straight above or below leaves no horizontal direction to look along, so the
    // present heading is kept.
    const Quat look = toTarget.SqrLength() > 1e-6f ? Quat::LookRotation(toTarget) : before;
    if (!isReloading && hasIk)
        if (Transform* w = weapon.Get()) w->LookAt(t->position() + targetOffset);
    // At a 0.02 s frame this covers 6% of the remaining turn; the cap stops a frame longer than a
    // third of a second from overshooting.
    transform().SetRotation(Quat::Slerp(before, look, std::min(1.0f, 3 * Time::deltaTime())));
    Vec3 e = transform().eulerAngles();
    // With limits of -45 and 45, a heading read as 350 becomes -10 and stays, where clamping 350
    // itself would swing the body to 45.
    e.y = std::clamp(SignedAngle(e.y), rotationLimits.x, rotationLimits.y);
    transform().SetEulerAngles(e);
    targetDist = Vec3::Distance(transform().position(), t->position());
}

Routine NPCController::Firing() {
    int i = 0;
    int b = 0;
    for (;;) {
        // i counts the magazine and b the burst. With the defaults of 12 and 4, a magazine is
        // three bursts, and the last burst's pause also passes before the reload.
        if (i >= ammo) {
            StartCoroutine(Reload());
            co_return;
        }
        // Checked before every round, so a burst halts when the robot leaves the line of fire and
        // later resumes with its count kept.
        co_await Wait::Until([this] { return targetDist <= range && canShoot; });
        Shoot();
        co_await Wait::Seconds(delayBetweenRounds);
        b += 1;
        if (b == burstAmmo) {
            co_await Wait::Seconds(burstTime);
            b = 0;
        }
        i += 1;
    }
}

Routine NPCController::Reload() {
    if (Animator* a = anim.Get()) a->SetTrigger("Reload");
    isReloading = true;
    while (coolDown < reloadingTime) {
        coolDown += Time::deltaTime();
        co_await Wait::NextFrame();
    }
    isReloading = false;
    // Cleared for the next reload, which would otherwise end at once.
    coolDown = 0;
    StartCoroutine(Firing());
}

void NPCController::Shoot() {
    if (Animator* a = anim.Get()) a->SetTrigger("Shoot");
    PoolingController* pool = PoolingController::current.Get();
    GameObject* shot = pool ? pool->GetProjectileObject(projectileProperties.projectileType) : nullptr;
    // With no projectile there is no sound or flash, but Firing still counts the round.
    if (!shot) return;
    GameObject* muzzle = muzzleFlash.Get();
    const Transform& from = muzzle ? muzzle->transform() : transform();
    const Vec3 offset{Random::Range(-0.1f, 0.1f), Random::Range(-0.2f, 0.2f), 0};
    const Vec3 turn{Random::Range(-spreadX, spreadX), Random::Range(-spreadY, spreadY), 0};
    shot->transform().SetPositionAndRotation(from.position() + offset,
                                             Quat::Euler(from.eulerAngles() + turn));
    if (AudioSource* a = audio.Get()) a->Play();
    if (auto* p = shot->GetComponent<GenericProjectile>()) {
        // Pooled shots are reused, so these values are written afresh before the shot is
        // activated.
        p->damage = projectileProperties.damage;
        p->speed = projectileProperties.moveSpeed;
        p->target = projectileProperties.target;
        p->followTarget = projectileProperties.followTarget;
    }
    shot->SetActive(true);
    shotsFired_ += 1;
    if (muzzle) ReplayMuzzleFlash(*muzzle);
}

void NPCController::Retreat(const Vec3& destination) {
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetDestination(destination);
    // Ends Firing or Reload, whichever is running; each is started only by the other after Start,
    // so shooting does not resume.
    StopAllCoroutines();
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    if (Animator* a = anim.Get()) a->SetTrigger("Run");
}

void NPCController::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag(kTagEnemyShot)) return;
    GenericProjectile* shot = o.GetComponentInParent<GenericProjectile>();
    if (!shot) return;
    // The damage is read before the shot goes back to its pool. A soldier without a squad still
    // uses up the shot.
    if (NPCGroupController* squad = nPCGroupController.Get()) squad->TakeDamage(shot->damage);
    shot->ShowEffect(shot->transform().rotation(), false);
    shot->ReturnProjectile(ProjectileReturn::Deactivate);
}

void NPCController::OnAnimatorIK(int layerIndex) {
    (void)layerIndex;
    if (!hasIk) return;
    Animator* a = anim.Get();
    Transform* w = weapon.Get();
    const float dt = Time::deltaTime();
    if (isReloading) {
        lookAtHeight = math::Lerp(lookAtHeight, 0.0f, 3 * dt);
        // The flag makes each change of parent happen once per reload, not on every animation
        // pass.
        if (!weaponPosUpdated && w && rightHandTransform) {
            w->SetParent(rightHandTransform.Get());
            weaponPosUpdated = true;
        }
    } else {
        lookAtHeight = math::Lerp(lookAtHeight, 1.0f, 2 * dt);
        if (weaponPosUpdated && w) {
            w->SetParent(&transform());
            weaponPosUpdated = false;
        }
        if (w)
            w->SetLocalPosition(
                Vec3::Lerp(w->localPosition(), defaultWeaponPos, std::clamp(lookAtHeight, 0.0f, 1.0f)));
    }
    const float weight = std::clamp(lookAtHeight, 0.0f, 1.0f);
    // At weight 0 the carrier sits on the animated hand bone, at 1 on the weapon's handle; its
    // rotation follows the bone throughout.
    if (Transform* carrier = rightHandTransform.Get(); carrier && rightHandBoneTransform && rightHandPos) {
        carrier->SetPosition(
            Vec3::Lerp(rightHandBoneTransform->position(), rightHandPos->position(), weight));
        carrier->SetRotation(rightHandBoneTransform->rotation());
    }
    // Tested this late because the weapon and carrier steps above work without an animator.
    if (!a) return;
    auto attach = [&](AvatarIKGoal goal, const Transform* handle) {
        if (!handle) return;
        a->SetIKPositionWeight(goal, lookAtHeight);
        a->SetIKRotationWeight(goal, lookAtHeight);
        a->SetIKPosition(goal, handle->position());
        a->SetIKRotation(goal, handle->rotation());
    };
    attach(AvatarIKGoal::LeftHand, leftHandPos.Get());
    attach(AvatarIKGoal::RightHand, rightHandPos.Get());
}

}  // namespace bulwark
