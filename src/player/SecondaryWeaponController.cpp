/*
 * Runs the shoulder weapon's timed burst: while it lasts, shots go off by themselves when a test
 * ray meets an enemy, and a cool-down follows. Start links the HUD button, the save levels and the
 * aim target, then fills the pools of visuals. Update keeps the target on the point under the
 * screen centre, and ShotDirection aims from the fire point towards it. StartShooting starts
 * BurstStep, which calls HitscanFire for a shot and hands over to Cooldown and Fill; burst_ and
 * cooling_ tell which phase is running.
 */
#include "player/SecondaryWeaponController.h"

#include "platform/audio/AudioSource.h"
#include "platform/character/AimIK.h"
#include "platform/character/Tracer.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/EnemyTarget.h"
#include "player/MissionHud.h"
#include "projectiles/SpentShell.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

namespace {

// The count is checked before GetChild: a button with two children has no child 2 and gives null.
// Child 0 is used as the burst indicator and child 2 as the icon, so the button's child order
// matters.
ui::Image* ChildImage(const ui::Button* button, int child) {
    if (!button || button->transform().childCount() <= child) return nullptr;
    return button->transform().GetChild(child)->gameObject().GetComponent<ui::Image>();
}

}  // namespace

void SecondaryWeaponController::Awake() {
    FindButton();
}

void SecondaryWeaponController::FindButton() {
    // A button that is already set is kept, which lets Awake and Start both call this; the icon is
    // applied on each call.
    if (!secondaryWeaponButton) {
        MissionHud* hud = MissionHud::Find();
        secondaryWeaponButton = hud ? hud->SecondaryButton() : nullptr;
    }
    if (ui::Image* icon = ChildImage(secondaryWeaponButton.Get(), 2); icon && buttonSprite)
        icon->SetSprite(buttonSprite);
}

void SecondaryWeaponController::Start() {
    // The HUD may be made after the suit.
    FindButton();
    if (GameController* gc = GameController::current.Get()) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!target) {
        if (GameObject* t = world().FindWithTag("Target")) {
            target = &t->transform();
        } else {
            // A scene without an aim marker: the weapon keeps one of its own.
            GameObject& own = world().CreateObject("ShoulderAimTarget");
            own.SetTag("Target");
            // Remembered apart from target, so that OnDestroy removes only a marker made here and
            // leaves one found in the scene alone.
            ownTarget_ = &own;
            target = &own.transform();
        }
    }
    // Starts above the limit so the first shot needn't wait: with 0.2 between shots this gives
    // 1.2, which passes the test in BurstStep.
    currentTimeBetweenShots = timeBetweenShots + 1;
    // Needs gameStatus and gameConfig from above; if either is missing, damage and ammo keep their
    // present values.
    ReadLevels();
    FillPools();
}

void SecondaryWeaponController::OnDestroy() {
    // The holder sits at the root, outside the suit, so it has to be destroyed explicitly.
    if (GameObject* holder = visualsHolder_.Get()) world().Destroy(holder);
    if (GameObject* own = ownTarget_.Get()) world().Destroy(own);
}

void SecondaryWeaponController::ReadLevels() {
    const GameConfig* config = gameConfig.Get();
    if (!gameStatus || !config) return;
    const GameSaves& saves = gameStatus->gameSaves;
    const int32_t kind = saves.currentSecondaryWeapon;
    const GameConfigData::WeaponProperties* table = config->SecondaryWeaponTable(kind);
    const GameSaves::Level* level = saves.SecondaryWeaponLevel(kind);
    if (!table || !level) return;
    // A level past the table reads its last entry.
    m_HitscanDamageAmount = ClampedValueAt(table->damage, level->level, m_HitscanDamageAmount);
    ammo = ClampedValueAt(table->ammo, level->level, ammo);
}

void SecondaryWeaponController::FillPools() {
    if (filled_) return;
    filled_ = true;
    // Kept at the root: under the suit every copy would move with it each frame.
    GameObject& holder = world().CreateObject("ShoulderVisuals");
    visualsHolder_ = &holder;
    // A template's place in this array is its pool kind, so the order must match the Visual values
    // that TakeVisual is given.
    const Template* templates[] = {&muzzleFlashPrefab, &shellPrefab, &tracerPrefab, &bulletPrefab};
    for (int kind = 0; kind < 4; ++kind) {
        const Template& t = *templates[kind];
        // A kind without a template or copies is skipped without shifting the numbers of the
        // others.
        if (!t.valid() || visualCopies <= 0) continue;
        visuals_.Reserve(kind, static_cast<size_t>(visualCopies));
        for (int c = 0; c < visualCopies; ++c) {
            GameObject* copy = world().Instantiate(t, &holder.transform());
            if (!copy) break;
            visuals_.Add(*copy, kind);
            copy->SetActive(false);
        }
    }
}

GameObject* SecondaryWeaponController::TakeVisual(Visual kind, const Vec3& position, const Quat& rotation,
                                                  Transform* parent) {
    GameObject* o = visuals_.Take(kind);
    if (!o) return nullptr;
    // The parent is set on each take, because the copy may still hang where its last use put it.
    // The pose follows so that it holds under the new parent, and activation comes last so the
    // copy appears already in place.
    o->transform().SetParent(parent ? parent : &visualsHolder_->transform());
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    return o;
}

void SecondaryWeaponController::Update() {
    Camera* cam = Camera::main();
    Transform* t = target.Get();
    if (!cam || !t) return;
    RaycastHit hit;
    // When the ray meets nothing, the target stays at its last point and shots go on aiming there.
    if (Physics::Raycast(cam->ViewportPointToRay({0.5f, 0.5f, 0}), hit, Physics::kInfinity, layerMask,
                         QueryTriggerInteraction::Ignore)) {
        t->SetPosition(hit.point);
        if (AimIK* ik = aimIK.Get()) ik->SetTarget(t);
    }
}

Vec3 SecondaryWeaponController::ShotDirection() const {
    const Transform* from = m_FirePoint ? m_FirePoint.Get() : &transform();
    const Transform* to = target.Get();
    Vec3 d = to ? to->position() - from->position() : from->forward();
    // Guards Normalized against a near-zero vector when the target lies on the fire point; the
    // limit is on the squared length, so it means 0.0001 units.
    if (d.SqrLength() < 1e-8f) d = from->forward();
    d = d.Normalized();
    if (m_Spread > 0) {
        // Up is turned about the aim by a random angle, then added with a random length of at most
        // m_Spread. Aim (0, 0, 1), angle 0 and length 0.1 give (0, 0.1, 1), about 5.7 degrees off.
        // Each call draws anew, and the sum isn't normalised again.
        const Vec3 side = Quat::AngleAxis(static_cast<float>(Random::Range(0, 359)), d) * Vec3::Up();
        d = d + side * Random::Range(0.0f, m_Spread);
    }
    return d;
}

bool SecondaryWeaponController::CastShot(const Vec3& direction, RaycastHit& hit) const {
    const Transform* from = m_FirePoint ? m_FirePoint.Get() : &transform();
    return Physics::Raycast(from->position(), direction, hit, m_HitscanFireRange, m_HitscanImpactLayers,
                            QueryTriggerInteraction::Ignore);
}

bool SecondaryWeaponController::IsEnemy(const RaycastHit& hit) {
    // Enemies carry no rigid body, so a hit on the head collider names the head, not the enemy: it
    // counts as an enemy under the aim too.
    const Transform* t = hit.transform();
    return (t && t->gameObject().CompareTag("Enemy")) ||
           (hit.collider && hit.collider->CompareTag("EnemyTop"));
}

ui::Image* SecondaryWeaponController::Indicator() const {
    return ChildImage(secondaryWeaponButton.Get(), 0);
}

void SecondaryWeaponController::StartShooting() {
    cooldownTime = 0;
    if (ui::Button* b = secondaryWeaponButton.Get()) b->SetInteractable(false);
    if (ui::Image* indicator = Indicator()) indicator->SetEnabled(true);
    // The disabled button keeps a second burst from running beside this one; without a button, the
    // weapon refuses it itself.
    if (burst_ || cooling_) return;
    burst_ = StartCoroutine(BurstStep());
}

Routine SecondaryWeaponController::BurstStep() {
    for (;;) {
        // Ammo and the shot timer change only when a shot is fired; with no enemy in line the test
        // is repeated next frame.
        if (currentTimeBetweenShots > timeBetweenShots && ammo > 0) {
            RaycastHit hit;
            if (CastShot(ShotDirection(), hit) && IsEnemy(hit)) {
                HitscanFire();
                currentTimeBetweenShots = 0;
                ammo -= 1;
            }
        }
        co_await Wait::EndOfFrame();
        const float dt = Time::deltaTime();
        elapsedTime += dt;
        currentTimeBetweenShots += dt;
        // Tested after the wait, so even a zero totalShootingTime gives one try at a shot, and
        // burst_ is cleared only after StartShooting has stored it.
        if (elapsedTime >= totalShootingTime) break;
    }
    burst_ = 0;
    // Set with no wait after clearing burst_, so StartShooting can't slip in between the two
    // phases.
    cooling_ = true;
    StartCoroutine(Cooldown());
    if (ui::Image* indicator = Indicator()) indicator->SetEnabled(false);
    // The next burst counts its full time from zero.
    elapsedTime = 0;
}

Routine SecondaryWeaponController::Cooldown() {
    cooling_ = true;
    fill_ = StartCoroutine(Fill());
    co_await Wait::Seconds(cooldownDuration);
    // Fill adds up frame times on its own and may not have finished when the wait ends, so it is
    // stopped before the button comes back.
    StopCoroutine(fill_);
    fill_ = 0;
    cooling_ = false;
    if (ui::Button* b = secondaryWeaponButton.Get()) b->SetInteractable(true);
}

Routine SecondaryWeaponController::Fill() {
    // StartShooting zeroed cooldownTime. With a duration of 10, 2.5 seconds fill the face to 0.25;
    // a duration of zero skips the loop and so the division.
    while (cooldownTime < cooldownDuration) {
        cooldownTime += Time::deltaTime();
        if (ui::Button* b = secondaryWeaponButton.Get())
            if (ui::Image* face = b->GetComponent<ui::Image>())
                face->SetFillAmount(cooldownTime / cooldownDuration);
        co_await Wait::NextFrame();
    }
}

void SecondaryWeaponController::HitscanFire() {
    shotsFired_ += 1;
    const Vec3 direction = ShotDirection();
    Transform& from = m_FirePoint ? *m_FirePoint.Get() : transform();
    // Flash, shell and sound come before the ray, so a shot that hits nothing still shows and
    // sounds. The flash hangs on this weapon's transform and moves with it; the shell goes under
    // the root holder.
    TakeVisual(kMuzzleFlash, from.position(), Quat::LookRotation(direction), &transform());
    if (Transform* at = shellLocation.Get())
        if (GameObject* shell = TakeVisual(kShell, at->position(), at->rotation(), nullptr))
            if (SpentShell* spent = shell->GetComponent<SpentShell>())
                spent->Throw(shell->transform().TransformDirection(shellForce),
                             shell->transform().TransformDirection(shellTorque));
    if (AudioSource* a = audioSource.Get()) a->Play();

    // A reference to the member, so the result of the last ray remains there after the shot.
    RaycastHit& hit = m_RaycastHit;
    if (!CastShot(direction, hit)) return;
    if (hasTracer)
        AddHitscanTracer(hit.point);
    else
        AddHitscanBullet(hit.point);

    // A collider with no enemy above it takes nothing.
    if (hit.collider->CompareTag("EnemyTop"))
        if (EnemyTarget* enemy = EnemyTarget::FindOnOrAbove(hit.collider->gameObject()))
            enemy->HitEnemy(m_HitscanDamageAmount, true, true);
    if (const Transform* t = hit.transform(); t && t->gameObject().CompareTag("Enemy"))
        if (EnemyTarget* enemy = EnemyTarget::FindOnOrAbove(t->gameObject()))
            enemy->HitEnemy(m_HitscanDamageAmount, true, false);
}

void SecondaryWeaponController::AddHitscanTracer(const Vec3& position) {
    Transform& from = m_FirePoint ? *m_FirePoint.Get() : transform();
    if (GameObject* tracer = TakeVisual(kTracer, from.position(), from.rotation(), nullptr))
        if (Tracer* line = tracer->GetComponent<Tracer>()) line->Initialize(position);
}

void SecondaryWeaponController::AddHitscanBullet(const Vec3& position) {
    (void)position;
    Transform& from = m_FirePoint ? *m_FirePoint.Get() : transform();
    TakeVisual(kBullet, from.position(), from.rotation(), nullptr);
}

}  // namespace bulwark
