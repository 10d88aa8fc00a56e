/*
 * Runs an enemy from its levelling to its removal: choice of target, movement, firing, damage and
 * the rewards of a kill. SetTheEnemy begins a life from the values Awake recorded. CheckForTarget
 * picks a target once a second, and Update or BossUpdate steers and fires by the distance to it.
 * HitEnemy and PlasmaFrame take life away and end in KillEnemy; from then on frames only hold the
 * body still until the delayed DisableEnemy switches the object off.
 */
#include "enemies/GenericEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "enemies/AllySoldier.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/EnemyTutorial.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RadarMarker.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

namespace {

// Levels run from 1 to 5.
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 5;
constexpr float kLifePerLevel = 0.2f;
constexpr float kSpeedPerLevel = 0.3f;
// Seconds of the object's own frame time before it may fire.
constexpr float kWarmUp = 2.0f;
// Roller mode starts this far beyond maxDistance.
constexpr float kRollerMargin = 4.0f;
constexpr float kRollerSpeed = 2.0f;
constexpr float kRollerTurn = 2.75f;
constexpr float kDeathSpeed = 0.2f;
constexpr float kRemoveDelay = 2.0f;
constexpr float kEffectLifetime = 3.0f;
// One player hit in this many is critical by chance...
constexpr int kCriticalDraws = 1000;
constexpr int kCriticalChances = 6;
// ...and criticals this close together chain.
constexpr float kCriticalChain = 2.0f;
constexpr float kPopupHeight = 3.5f;
// The highest player level that still levels up.
constexpr int kLevelCap = 15;
constexpr float kNoSoldier = 99999.0f;
// The bosses chase at this speed once warmed up.
constexpr float kBossSpeed = 3.6f;
// The tutorial step at which a startled boss moves the tutorial on.
constexpr int kBossTutorialStep = 3;

// The target check: once a second, first after a second plus the enemy's phase, one of kCheckPhases
// frame slots over half a second.
constexpr float kFirstCheck = 1.0f;
constexpr float kCheckEvery = 1.0f;
constexpr int kCheckPhases = 30;
constexpr float kCheckSpread = 0.5f;

// Gives a delay from 0 to just under half a second in steps of a sixtieth: slot 29 waits about
// 0.48 seconds. The same id gets the same slot each time.
float CheckPhase(uint64_t id) {
    // Ids of pooled copies step by a whole object tree: hashed so their slots spread.
    const uint64_t slot = ((id * 0x9E3779B97F4A7C15ull) >> 32) % kCheckPhases;
    return static_cast<float>(slot) * kCheckSpread / kCheckPhases;
}

// %g drops trailing zeros, so 50 prints as "50" and 0.5 as "0.5". It keeps six significant digits
// and turns to an exponent from a million up.
std::string PlainNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Callers that build a string first check Log::IsEnabled themselves, which saves the building when
// logging is off.
void GenericEnemy::FrameLog(std::string_view text) {
    if (Log::IsEnabled()) Log::Info(text);
}

// Null when the current boss is of another kind or is switched off, as it is after DisableEnemy.
GenericEnemy* GenericEnemy::CurrentBoss() {
    auto* boss = dynamic_cast<GenericEnemy*>(EnemyLevel::currentBoss.Get());
    return boss && boss->gameObject().activeInHierarchy() ? boss : nullptr;
}

void GenericEnemy::TriggerEnemyDeathEvent(GenericEnemy* trans) {
    EnemyTarget::TriggerEnemyDeathEvent(trans);
}

// These strings must match the names given to Invoke and InvokeRepeating. The table is built on
// first use and shared by all instances.
const NamedOps* GenericEnemy::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("CheckForTarget", &GenericEnemy::CheckForTarget)
                                    .Add("DisableEnemy", &GenericEnemy::DisableEnemy);
    return &ops;
}

void GenericEnemy::Awake() {
    enemyAnimator = GetComponent<Animator>();
    navMeshAgent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* agent = navMeshAgent.Get()) {
        initialAngularSpeed = agent->angularSpeed;
        initialAcceleration = agent->acceleration;
        initialSpeed = agent->speed;
    }
    // SetTheEnemy overwrites both score and life, so the untouched values are kept here. Scaling
    // the live ones would compound with each reuse of a pooled enemy.
    initialScore = enemyProperties.score;
    initialLife = enemyProperties.life;
    audioSource = GetComponent<AudioSource>();
    // Called only to fill the cache.
    Hud();
}

void GenericEnemy::Start() {
    Level();
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    // Once a second, the first check a fraction of a second late by the enemy's id: a wave spawned
    // (or a pool filled) in one frame does not cast all its rays in one frame.
    InvokeRepeating("CheckForTarget", kFirstCheck + CheckPhase(InstanceId()), kCheckEvery);
    path.clear();
    if (AudioSource* s = audioSource.Get()) s->SetVolume(ProjectileReceivers::EffectsVolume());
    lastAttackTime = -repeatAttackDelay;
    if (RadarMarker* marker = GetComponent<RadarMarker>()) {
        marker->showOffScreenIndicator = true;
        marker->hideInMinimap = false;
    }
    FindPlayer();
    if (preSpawned) {
        isActive = false;
        // A pre-spawned enemy levels itself, since no spawner does it.
        SetTheEnemy(preSpawnedLevel);
    }
}

// The level is kept as a Component reference and cast back on each call. If the cached object is
// gone, the next call searches again; the const_cast lets const callers fill the cache.
EnemyLevel* GenericEnemy::Level() const {
    if (Component* c = levelController.Get()) return dynamic_cast<EnemyLevel*>(c);
    EnemyLevel* level = EnemyLevel::Find();
    const_cast<GenericEnemy*>(this)->levelController = dynamic_cast<Component*>(level);
    return level;
}

EnemyHud* GenericEnemy::Hud() const {
    if (Component* c = inGameController.Get()) return dynamic_cast<EnemyHud*>(c);
    EnemyHud* hud = EnemyHud::Find();
    const_cast<GenericEnemy*>(this)->inGameController = dynamic_cast<Component*>(hud);
    return hud;
}

// Searches by tag only while no player is cached. TargetQualifies and HitEnemy read
// playerController without searching, so they depend on an earlier call of this.
PlayerControllerNew* GenericEnemy::FindPlayer() {
    if (PlayerControllerNew* p = playerController.Get()) return p;
    GameObject* o = world().FindWithTag("Player");
    PlayerControllerNew* p = o ? o->GetComponent<PlayerControllerNew>() : nullptr;
    playerController = p;
    return p;
}

// Any of the four can be null, so callers test each one.
std::array<WeaponProperties*, 4> GenericEnemy::Mounts() const {
    return {enemyProperties.primaryWeapon.leftWeapon.Get(), enemyProperties.primaryWeapon.rightWeapon.Get(),
            enemyProperties.secondaryWeapon.leftWeapon.Get(),
            enemyProperties.secondaryWeapon.rightWeapon.Get()};
}

// Each level above the first adds a fifth of the initial life: 100 at level 3 becomes 140 before
// the global multiplier.
float GenericEnemy::CalculateLife(int levelEnemy) const {
    const float multiplier =
        GameController::current ? GameController::current->globalEnemyLifeMultiplier : 1.0f;
    return (initialLife + initialLife * kLifePerLevel * static_cast<float>(levelEnemy - 1)) * multiplier;
}

float GenericEnemy::CalculateEnemySpeed(int levelEnemy) const {
    return static_cast<float>(levelEnemy - 1) * kSpeedPerLevel + initialSpeed;
}

// Sums the straight legs between neighbouring corners; an empty list or a single corner gives 0.
float GenericEnemy::calculatePathDistance(const std::vector<Vec3>& corners) {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += Vec3::Distance(corners[i - 1], corners[i]);
    return total;
}

// Can be called again on a pooled enemy: life, score and speed are computed from the initial
// values, not from those of the last life. The mounts are set up for the same clamped level.
void GenericEnemy::SetTheEnemy(int enemyLevel) {
    if (Animator* a = enemyAnimator.Get()) a->SetBool("walk", true);
    if (GameController* gc = GameController::current.Get()) {
        gameConfig = gc->GetGameConfig();
        gameStatus = gc->GetGameStatus();
    }
    const int level = std::clamp(enemyLevel, kMinLevel, kMaxLevel);
    enemyProperties.life = CalculateLife(level);
    enemyLife = enemyProperties.life;
    if (Transform* bar = lifeBar.Get()) bar->SetLocalScale(Vec3::One());
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetSpeed(CalculateEnemySpeed(level));
    death = false;
    // A beam that touched the enemy in an earlier life is gone.
    hitByPlasma = false;
    plasma_ = nullptr;
    for (WeaponProperties* mount : Mounts())
        if (mount) mount->SettingsUpWeapon(level, target.Get());
    // The score doubles with each level: 10 at level 1 is 40 at level 3.
    enemyProperties.score = initialScore * std::pow(2.0f, static_cast<float>(level - 1));
}

void GenericEnemy::SetTargetOnWeapons() {
    for (WeaponProperties* mount : Mounts())
        if (mount) mount->projectileProperties.target = target;
}

// Soldiers need a clear line of fire to be chosen, the player does not. With no soldiers at all
// the player becomes the target at any distance. The outcome is passed on to the mounts, which
// hold their own copy of the target.
void GenericEnemy::CheckForTarget() {
    // A pooled enemy waiting for its next life looks for nothing.
    if (!gameObject().activeInHierarchy()) return;
    const std::vector<AllySoldier*>& soldiers = AllySoldier::All();
    if (soldiers.empty()) {
        if (PlayerControllerNew* p = FindPlayer()) target = &p->transform();
        SetTargetOnWeapons();
        return;
    }
    // Stands for no soldier found yet. If none is visible it remains, and the player wins at any
    // lesser distance.
    float best = kNoSoldier;
    const Vec3 here = transform().position();
    Transform* top = enemyTopBody ? enemyTopBody.Get() : &transform();
    for (AllySoldier* soldier : soldiers) {
        Component& s = soldier->SoldierComponent();
        if (!s.gameObject().activeInHierarchy()) continue;
        const float d = Vec3::Distance(here, s.transform().position());
        const Vec3 direction = (s.transform().position() - top->position()).Normalized();
        FrameLog("NPC FOUND");
        // Only a soldier nearer than the best so far costs a ray.
        if (d >= best) continue;
        RaycastHit hit;
        // The first thing hit must carry the tag. A wall within the mask rules the soldier out,
        // while another soldier standing in the way still counts as a hit.
        if (Physics::Raycast(top->position(), direction, hit, Physics::kInfinity, opponentsLayerMask) &&
            hit.collider->gameObject().CompareTag("NPC")) {
            target = &s.transform();
            SetTargetOnWeapons();
            best = d;
        }
    }
    PlayerControllerNew* p = FindPlayer();
    if (!p) return;
    // With a visible soldier at 12 and the player at 10, the player is taken; on a tie the soldier
    // stays.
    if (Vec3::Distance(here, p->transform().position()) < best) target = &p->transform();
    SetTargetOnWeapons();
}

// Decides whether to fire, not whom to follow: a dead player stays the target but is no longer
// shot at.
bool GenericEnemy::TargetQualifies() const {
    const Transform* t = target.Get();
    if (!t) return false;
    const GameObject& o = t->gameObject();
    if (o.CompareTag("NPC")) return true;
    if (o.CompareTag("Player"))
        if (const PlayerControllerNew* p = playerController.Get(); p && !p->playerDeath) return true;
    return false;
}

// Returns false when the caller must do nothing more this frame: the enemy is dead, has no target
// or still waits to be startled. `distance` is set only once a target is known, so callers may use
// it only after true.
bool GenericEnemy::BeginFrame(float& distance, bool tutorialBoss) {
    time += Time::deltaTime();
    // Comes before the target test, so a dying enemy is held still even after its target is gone.
    if (death) {
        DeathFrame();
        AnimatorFrame();
        return false;
    }
    const Transform* t = target.Get();
    if (!t) return false;
    distance = Vec3::Distance(t->position(), transform().position());
    if (preSpawned && !startled) {
        if (distance < startleDistance) {
            startled = true;
            // A boss woken at the tutorial's third step moves the tutorial on.
            if (EnemyHud* hud = tutorialBoss ? Hud() : nullptr;
                hud && hud->TutorialStep() == kBossTutorialStep)
                if (EnemyTutorial* tutorial = EnemyTutorial::Find()) tutorial->NextTutorialStep();
        }
        // The frame that startles the enemy ends here too; it starts to act on the next one.
        return false;
    }
    return true;
}

// The order matters: speeds are set first, HoldAndDestination may then override them,
// AnimatorFrame reports the movement, and PlasmaFrame comes last because it can kill the enemy.
void GenericEnemy::Update() {
    float distance = 0;
    if (!BeginFrame(distance, false)) return;
    Transform* t = target.Get();
    NavMeshAgent* agent = navMeshAgent.Get();
    if (time > kWarmUp) {
        // With a maxDistance of 20 the roller starts beyond 24. It is decided anew each frame, so
        // the enemy unrolls as soon as it is back within that distance.
        isRunning = distance > maxDistance + kRollerMargin;
        if (isRunning) {
            for (WeaponProperties* mount : {enemyProperties.primaryWeapon.rightWeapon.Get(),
                                            enemyProperties.primaryWeapon.leftWeapon.Get()})
                if (mount) mount->StopShooting();
            if (Animator* a = enemyAnimator.Get()) a->SetBool("roller", true);
            if (agent) {
                const bool onLink = agent->isOnOffMeshLink();
                // Rolling doubles the speed and multiplies turning and acceleration by 2.75. While
                // the agent crosses an off-mesh link the initial values apply instead.
                agent->SetSpeed(onLink ? initialSpeed : initialSpeed * kRollerSpeed);
                agent->angularSpeed = onLink ? initialAngularSpeed : initialAngularSpeed * kRollerTurn;
                agent->SetAcceleration(onLink ? initialAcceleration : initialAcceleration * kRollerTurn);
                agent->SetStopped(false);
            }
            if (AudioSource* s = audioSource.Get(); s && !s->isPlaying()) s->Play();
        } else {
            // Firing turns the enemy but moves neither it nor its target: the frame's distance holds.
            if (TargetQualifies()) {
                ShootPrimaryWeapon(distance);
                ShootSecondaryWeapon(distance);
            }
            // A target of this name is fired at whatever its tag.
            if (t->gameObject().name() == "EnemyTarget(Clone)") {
                ShootPrimaryWeapon(distance);
                ShootSecondaryWeapon(distance);
            }
            if (agent) {
                // Written each frame because HoldAndDestination may have set the speed to 0;
                // without this the enemy would stay put after leaving the hold band.
                agent->SetSpeed(initialSpeed);
                agent->angularSpeed = initialAngularSpeed;
                agent->SetAcceleration(initialAcceleration);
                agent->SetStopped(false);
            }
            if (Animator* a = enemyAnimator.Get()) a->SetBool("roller", false);
        }
    }
    HoldAndDestination();
    AnimatorFrame();
    PlasmaFrame();
}

// The boss form of Update: one fixed speed at every distance, no roller mode, and a startle that
// can move the tutorial on.
void GenericEnemy::BossUpdate(bool logDistance) {
    float distance = 0;
    if (!BeginFrame(distance, true)) return;
    Transform* t = target.Get();
    if (time > kWarmUp) {
        if (logDistance && Log::IsEnabled()) FrameLog("DISTANCE " + PlainNumber(distance));
        if (TargetQualifies() || t->gameObject().name() == "EnemyTarget(Clone)") {
            ShootPrimaryWeapon(distance);
            ShootSecondaryWeapon(distance);
        }
        if (NavMeshAgent* agent = navMeshAgent.Get()) {
            // Must come before HoldAndDestination, which may replace it with 0.
            agent->SetSpeed(kBossSpeed);
            agent->angularSpeed = initialAngularSpeed;
            agent->SetAcceleration(initialAcceleration);
            agent->SetStopped(false);
        }
        if (AudioSource* s = audioSource.Get(); s && !s->isPlaying()) s->Play();
    }
    HoldAndDestination();
    AnimatorFrame();
    PlasmaFrame();
}

// Repeated each frame while dead, so neither the agent's remaining path nor the engine sound
// carries on.
void GenericEnemy::DeathFrame() {
    if (AudioSource* s = audioSource.Get()) s->Stop();
    if (NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->SetStopped(false);
        agent->SetVelocity(Vec3::Zero());
    }
}

void GenericEnemy::HoldAndDestination() {
    Transform* t = target.Get();
    NavMeshAgent* agent = navMeshAgent.Get();
    if (!t || !agent || !agent->isOnNavMesh()) return;
    const Vec3 here = transform().position();
    const Vec3 there = t->position();
    const float distance = Vec3::Distance(there, here);
    // Between attackDistance and maxDistance the enemy stands and fires. Both bounds are
    // exclusive.
    if (distance > attackDistance && distance < maxDistance) agent->SetSpeed(0);
    const Vec3 toTarget = (there - here).Normalized();
    // Aims for the middle of the hold band, on the line from the target to the enemy: with 10 and
    // 20 that is 15 short of the target. An enemy closer than that gets a point behind itself and
    // backs away.
    agent->SetDestination(there + toTarget * (-(maxDistance + attackDistance) / 2));
}

// Writes the "jump" and "speed" values and the root motion flag that EnemyRig reads in LateUpdate.
// Both are driven by the agent, so without one the animator is left alone.
void GenericEnemy::AnimatorFrame() {
    Animator* a = enemyAnimator.Get();
    NavMeshAgent* agent = navMeshAgent.Get();
    if (!a || !agent) return;
    const bool onLink = agent->isOnOffMeshLink();
    a->SetBool("jump", onLink);
    a->applyRootMotion = onLink;
    a->SetFloat("speed", agent->velocity().Length());
}

// A beam can be switched off or destroyed while still touching the enemy, so its exit is not
// relied on. The beam itself is checked, and the hit is cleared once it is gone.
bool GenericEnemy::PlasmaStillOn() {
    Collider* beam = plasma_.Get();
    if (!beam || !beam->isActiveAndEnabled()) {
        plasma_ = nullptr;
        hitByPlasma = false;
    }
    return hitByPlasma;
}

// The damage is picked from the suit's table by the saved upgrade level. Without a controller,
// suit or upgrade entry the beam does nothing.
float GenericEnemy::PlasmaDamagePerSecond() const {
    GameController* gc = GameController::current.Get();
    if (!gc) return 0;
    const GameConfigData::PlayerProperties* suit = gc->GetGameConfig()->Player(4);
    const GameSaves::PlayerProperties* upgrades = At(gc->GetGameStatus()->gameSaves.playerProperties, 4);
    if (!suit || !upgrades) return 0;
    return ValueAt(suit->deffensiveProperties.primaryWeaponProperties.damage,
                   upgrades->primaryWeaponLevel.level, 0.0f);
}

// Takes life in step with frame time: 30 per second over 0.02 seconds is 0.6. It goes around
// HitEnemy, so a beam never draws a critical or shows a popup, though its kill is still credited
// to the player.
void GenericEnemy::PlasmaFrame() {
    if (!target || !hitByPlasma || !PlasmaStillOn()) return;
    if (!firsthit) {
        firsthit = true;
        ShowLifeBar();
    }
    if (enemyLife <= 0) return;
    enemyLife -= PlasmaDamagePerSecond() * Time::deltaTime();
    UpdateLifeBar();
    if (enemyLife <= 0) {
        if (Transform* bar = lifeBar.Get()) bar->SetLocalScale({0, 1, 1});
        KillEnemy(true);
    }
}

// The offset is added along the world axes and does not turn with the target. Without a target it
// is measured from the origin.
Vec3 GenericEnemy::AimPoint() const {
    const Transform* t = target.Get();
    return (t ? t->position() : Vec3::Zero()) + enemyProperties.targetOffset;
}

void GenericEnemy::LookAtTarget() {
    if (death || !target) return;
    Transform* top = enemyTopBody.Get();
    if (!top) return;
    // The frame's firing decisions each aim: within a frame nothing moves the body between them, so
    // a second look at the same point would write the same rotation.
    const Vec3 aim = AimPoint();
    const uint64_t frame = world().time().frameCount;
    // The body is part of the test, since a newly assigned one has not been turned yet.
    if (frame == aimedFrame_ && aim == aimedAt_ && top == aimedTop_) return;
    top->LookAt(aim);
    aimedFrame_ = frame;
    aimedAt_ = aim;
    aimedTop_ = top;
}

void GenericEnemy::TurnTowardTarget(Transform& t) const {
    const Transform* tgt = target.Get();
    if (!tgt) return;
    Vec3 flat = tgt->position() - t.position();
    // Dropping the height leaves a turn about the vertical only, so the enemy does not tilt toward
    // a higher or lower target.
    flat.y = 0;
    // A target straight above or below leaves no direction to look along.
    if (flat.SqrLength() < 1e-6f) return;
    const Quat want = Quat::LookRotation(flat);
    const float clock = static_cast<float>(world().time().time);
    t.SetRotation(Quat::RotateTowards(t.rotation(), want, 2 * clock));
}

// The longer range decides whether the pair fires at all, and the other side joins in once the
// target is within its own range. With right at 20 and left at 10, a distance of 15 fires the
// right weapon and 8 fires both. Equal ranges take the first branch. A null weapon is skipped, yet
// the result is still true.
bool GenericEnemy::FireByRange(const WeaponEquipped& pair, float d, bool lookInBranch) {
    WeaponProperties* left = pair.leftWeapon.Get();
    WeaponProperties* right = pair.rightWeapon.Get();
    const float rangeL = pair.weaponRangeLeft;
    const float rangeR = pair.weaponRangeRight;
    if (rangeL <= rangeR && d <= rangeR) {
        if (lookInBranch) LookAtTarget();
        if (right) right->FireWeapon();
        if (d <= rangeL && left) left->FireWeapon();
        return true;
    }
    if (d <= rangeL && rangeL > rangeR) {
        if (lookInBranch) LookAtTarget();
        if (left) left->FireWeapon();
        if (d <= rangeR && right) right->FireWeapon();
        return true;
    }
    return false;
}

void GenericEnemy::ShootPrimaryWeapon(float distanceToTarget) {
    if (Log::IsEnabled()) FrameLog("SHOOT " + gameObject().name());
    LookAtTarget();
    // Beyond both ranges nothing is fired and the aim is given up.
    if (!FireByRange(enemyProperties.primaryWeapon, distanceToTarget)) ResetLookAtTarget();
}

void GenericEnemy::ShootSecondaryWeapon(float distanceToTarget) {
    LookAtTarget();
    if (!FireByRange(enemyProperties.secondaryWeapon, distanceToTarget)) ResetLookAtTarget();
}

void GenericEnemy::ShowLifeBar() {
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(true);
}

void GenericEnemy::UpdateLifeBar() {
    Transform* bar = lifeBar.Get();
    if (!bar) return;
    // A template without life has nothing to show a fraction of.
    const float fraction = enemyProperties.life > 0 ? std::max(0.0f, enemyLife / enemyProperties.life) : 0.0f;
    bar->SetLocalScale({fraction, 1, 1});
}

// Counts as a player hit whatever its source, so it can turn critical and earns the kill.
void GenericEnemy::Damage(float amount, const Vec3&, const Vec3&, GameObject*) {
    HitEnemy(amount, true, false);
}

// Accepts the two enemy tags and finds the enemy above the collider. A hit on the part tagged as
// top is critical for certain. False means nothing was damaged.
bool GenericEnemy::HitscanHit(GameObject& collider, float damage) {
    const bool top = collider.CompareTag("EnemyTop");
    if (!top && !collider.CompareTag("Enemy")) return false;
    GenericEnemy* enemy = collider.GetComponentInParent<GenericEnemy>();
    if (!enemy) return false;
    enemy->HitEnemy(damage, true, top);
    return true;
}

// The first hit also startles a pre-spawned enemy, however far off its target is. Life is reduced
// before the kill is decided, and `playerHit` is passed on so that KillEnemy knows whether to pay
// out.
void GenericEnemy::HitEnemy(float value, bool playerHit, bool critical) {
    if (!firsthit) {
        startled = true;
        firsthit = true;
        ShowLifeBar();
    }
    // Hits that arrive after life has run out are dropped, so they bring no second popup or kill.
    if (enemyLife <= 0) return;
    bool isCritical = false;
    if (playerHit) {
        // Draws from 0 to 5 are lucky ones.
        const bool lucky = Random::Range(0, kCriticalDraws - 1) < kCriticalChances;
        isCritical = critical || lucky;
    }
    PlayerControllerNew* player = playerController.Get();
    ui::Image* reticle = player ? player->targetImage.Get() : nullptr;
    // The reticle's first child marks a normal hit and its second a critical one; the child count
    // is checked before either is fetched.
    const int marker = isCritical ? 1 : 0;
    if (playerHit && reticle && reticle->transform().childCount() > marker)
        player->ShowHit(&reticle->transform().GetChild(marker)->gameObject());
    // A critical takes twice the value: 10 becomes 20.
    enemyLife -= isCritical ? 2 * value : value;
    if (isCritical) StartCoroutine(Popup(PopupKind::Critical));
    UpdateLifeBar();
    if (enemyLife <= 0) {
        if (Transform* bar = lifeBar.Get()) bar->SetLocalScale({0, 1, 1});
        if (playerHit) StartCoroutine(Popup(PopupKind::Experience));
        KillEnemy(playerHit);
    }
}

// Criticals at 10, 11, 14 and 14.5 seconds give counts of 1, 2, 0 and 1. Popup shows a count of 0
// as plain text instead of a multiplier.
void GenericEnemy::CheckCritical(float clock) {
    if (criticalCount == 0) {
        critTime = clock;
        criticalCount = 1;
    } else if (clock - critTime < kCriticalChain) {
        critTime = clock;
        criticalCount += 1;
    } else {
        criticalCount = 0;
    }
}

Routine GenericEnemy::Popup(PopupKind kind) {
    PoolingController* pool = PoolingController::current.Get();
    GameObject* popup = pool ? pool->GetEffectObject(ProjectileEffectsOnHit::ScoreDeath) : nullptr;
    // Counted before the popup is tested, so the chain goes on even when the pool has none to
    // give.
    if (kind == PopupKind::Critical) CheckCritical(static_cast<float>(world().time().time));
    if (!popup) co_return;
    popup->transform().SetPosition(transform().position() + Vec3{0, kPopupHeight, 0});
    popup->SetActive(true);
    // Starts from nothing so that the tween below can grow it to full size.
    popup->transform().SetLocalScale(Vec3::Zero());
    if (TextMesh* text = popup->GetComponentInChildren<TextMesh>(true)) {
        if (kind == PopupKind::Critical) {
            text->text = criticalCount != 0 ? "x" + std::to_string(criticalCount) : "CRITICAL STRIKE";
            text->color = Color::Red();
        } else {
            text->text = PlainNumber(initialScore) + " XP";
        }
    }
    // The popup can be destroyed during the wait below, so a reference that can be tested
    // afterwards is kept instead of the bare pointer.
    Ref<GameObject> shown = popup;
    QuickTween::Scale(*popup, Vec3::One(), 0.2f);
    co_await Wait::Seconds(0.5f);
    if (GameObject* p = shown.Get()) {
        QuickTween::MoveBy(*p, {0, 1, 0}, 1.0f);
        QuickTween::Scale(*p, Vec3::Zero(), 3.0f);
    }
}

// Settles a death in order: objectives, the end of movement, the player's reward, the animation,
// then the events. The death flag makes a second call return at once, so a kill is counted and
// paid once.
void GenericEnemy::KillEnemy(bool playerHit) {
    if (death) return;
    EnemyHud::enemyKills += 1;
    EnemyLevel* level = Level();
    const int maxKills = level ? level->DefendMaxEnemyKills() : 0;
    Log::Info(" defendMaxEnemyKills " + std::to_string(maxKills) + "ENEMYKILLS " +
              std::to_string(EnemyHud::enemyKills));
    if (level) {
        // The Defend secondaries come first: the objective's completion replaces their list with the
        // next objective's, and one met by this same kill would be lost.
        if (auto* secondaries = level->DefendSecondaryObjectives()) {
            const float clock = static_cast<float>(world().time().time);
            for (GameConfigData::SecondaryObjective& s : *secondaries) {
                if (s.completed) continue;
                if (clock > s.time || EnemyHud::enemyKills >= s.enemyNumber) {
                    s.completed = true;
                    level->SecondaryObjectiveComplete(ObjectiveType::Defend, s.typeIndex);
                }
            }
        }
        GameConfigData::Objective* objective = level->CurrentObjective();
        if (objective &&
            (objective->objectiveType == ObjectiveType::Defend ||
             objective->objectiveType == ObjectiveType::Attack) &&
            EnemyHud::enemyKills >= maxKills) {
            objective->completed = true;
            level->ObjectiveComplete();
        }
    }
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetSpeed(kDeathSpeed);
    death = true;
    hitByPlasma = false;
    plasma_ = nullptr;
    ResetLookAtTarget();
    if (playerHit)
        if (GameController* gc = GameController::current.Get()) {
            GameSaves& saves = gc->GetGameStatus()->gameSaves;
            const int p = saves.currentPlayer;
            // At gives null for an index outside the saved list, in which case nothing is paid and
            // no score event is raised.
            if (float* money = At(saves.money, p)) {
                *money += enemyProperties.score;
                if (int32_t* playerLevel = At(saves.level, p)) {
                    const int32_t* threshold = At(saves.levelExperience, *playerLevel);
                    // Reaching the threshold spends it: 90 plus a score of 20 against 100 leaves
                    // 10 and raises the level by one. A kill raises at most one level; any surplus
                    // waits for the next kill.
                    if (*playerLevel <= kLevelCap && threshold && *money >= static_cast<float>(*threshold)) {
                        *money -= static_cast<float>(*threshold);
                        *playerLevel += 1;
                        gc->currentUpgradePoints += 1;
                    }
                }
                // Raised after the threshold is taken off, so listeners get the remaining amount.
                EnemyLevel::TriggerScoreChangedEvent(*money);
            }
        }
    // EnemyRig topples the model only if the chosen name is also among its deathTriggers.
    if (Animator* a = enemyAnimator.Get(); a && !animationDeath.empty())
        a->SetTrigger(animationDeath[static_cast<size_t>(
            Random::Range(0, static_cast<int>(animationDeath.size()) - 1))]);
    // Leaves the body in view for two seconds, longer than the 0.4 seconds EnemyRig needs for the
    // fall.
    Invoke("DisableEnemy", kRemoveDelay);
    EnemyHud::TriggerWaveChangedEvent();
    // Raised last, when the reward is settled and `death` is set; EnemySquad counts its kills from
    // it.
    TriggerEnemyDeathEvent(this);
}

// The object is switched off, not destroyed, so a pool can hand it out again. The effect and the
// powerups come first, while the enemy is still active at the place where it died.
void GenericEnemy::DisableEnemy() {
    if (deathEffect.valid())
        if (GameObject* effect = world().Instantiate(deathEffect, transform().position(), Quat::Identity()))
            world().Destroy(effect, kEffectLifetime);
    if (EnemyLevel* level = Level()) level->SpawnPowerups(powerupInterval, powerUps, transform());
    gameObject().SetActive(false);
}

// Swaps the mount's first child for its second. Either may be absent, so the count is checked for
// each.
void GenericEnemy::DeactivateWeapon(WeaponProperties* weapon) {
    if (!weapon) return;
    Transform& mount = weapon->transform();
    if (mount.childCount() > 1) mount.GetChild(1)->gameObject().SetActive(true);
    if (mount.childCount() > 0) mount.GetChild(0)->gameObject().SetActive(false);
    if (weaponDestroyEffect.valid())
        if (GameObject* effect = world().Instantiate(weaponDestroyEffect, mount.position(), mount.rotation()))
            world().Destroy(effect, kEffectLifetime);
}

// Fires at a given point without testing range or target. The bullet is optional and starts at the
// enemy's own position, facing the point.
void GenericEnemy::Attack(const Vec3& targetPosition) {
    if (Transform* top = enemyTopBody.Get()) top->LookAt(targetPosition);
    if (bullet.valid()) {
        const Vec3 here = transform().position();
        world().Instantiate(bullet, here, Quat::LookRotation(targetPosition - here));
    }
    if (WeaponProperties* right = enemyProperties.primaryWeapon.rightWeapon.Get()) right->FireWeapon();
    if (WeaponProperties* left = enemyProperties.primaryWeapon.leftWeapon.Get()) left->FireWeapon();
    lastAttackTime = static_cast<float>(world().time().time);
}

void GenericEnemy::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyTrigger")) {
        isRunning = true;
        return;
    }
    if (o.CompareTag("PlasmaGun")) {
        hitByPlasma = true;
        // Touching the beam takes no life here; PlasmaFrame does that each frame for as long as
        // this collider stays on.
        plasma_ = &other;
        return;
    }
    const bool fromPlayer = o.CompareTag(kTagPlayerShot);
    if (!fromPlayer && !o.CompareTag(kTagAllyShot)) return;
    // Only projectiles carry these tags; anything else so tagged is ignored.
    GenericProjectile* shot = o.GetComponentInParent<GenericProjectile>();
    if (!shot) return;
    HitEnemy(shot->damage, fromPlayer, false);
    if (fromPlayer)
        if (PlayerControllerNew* p = FindPlayer()) target = &p->transform();
    // Comes last, once the damage has been read from the shot.
    shot->Impact(ProjectileReceiver::Enemy);
}

// Ends the beam's damage when it moves off the enemy; PlasmaStillOn handles a beam that vanishes
// in place.
void GenericEnemy::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("PlasmaGun")) return;
    hitByPlasma = false;
    plasma_ = nullptr;
}

}  // namespace bulwark
