#include "player/PlayerControllerNew.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/character/CameraController.h"
#include "platform/character/Inventory.h"
#include "platform/character/Item.h"
#include "platform/character/MissileEffect.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/EnemyShield.h"
#include "player/MissionHud.h"
#include "player/MissionLevel.h"
#include "player/SecondaryWeaponController.h"
#include "player/ShoulderWeapon.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "projectiles/SpentShell.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark {

namespace {

// A component of a class that may not be built into this game yet, found by its class name.
Component* ComponentNamed(const GameObject& object, std::string_view className) {
    for (const auto& c : object.components())
        if (!c->IsDestroyed() && c->ClassName() == className) return c.get();
    return nullptr;
}

Color Rgba(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void SetInteractable(ui::Button* button, bool on) {
    if (button) button->SetInteractable(on);
}

void ShowAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& o : objects)
        if (o) o->SetActive(on);
}

}  // namespace

const NamedOps* PlayerControllerNew::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps())
            .Add("PlayerKill", &PlayerControllerNew::PlayerKill)
            .Add("ActivateCoverState", &PlayerControllerNew::ActivateCoverState)
            .Add("ActivateSecondaryState", &PlayerControllerNew::ActivateSecondaryState)
            .Add("ActivatePrimaryState", &PlayerControllerNew::ActivatePrimaryState)
            .Add("SpeedButton", &PlayerControllerNew::SpeedButton)
            .Add("UltimateButton", &PlayerControllerNew::UltimateButton)
            .Add("FireSpecialWeapon", &PlayerControllerNew::FireSpecialWeapon)
            .Add("InventoryButton", &PlayerControllerNew::InventoryButton)
            .Add("ReloadAfterAmmoReceived", &PlayerControllerNew::ReloadAfterAmmoReceived)
            .Add("ActivateThrusters", &PlayerControllerNew::ActivateThrusters)
            .Add("DeActivateThrusters", &PlayerControllerNew::DeActivateThrusters)
            .Add("InstantiateShell", &PlayerControllerNew::InstantiateShell);
    return &ops;
}

MissionHud* PlayerControllerNew::Hud() const {
    Component* c = inGameController.Get();
    return c ? dynamic_cast<MissionHud*>(c) : nullptr;
}

// ------------------------------------------------------------------------------------------------ creation

void PlayerControllerNew::Awake() {
    World& w = world();
    if (GameObject* o = w.Find("New Joystick")) joystick = o->GetComponent<Joystick>();
    if (GameObject* o = w.Find("New TouchPad")) touchPad = o->GetComponent<TouchPad>();
    if (GameObject* o = w.Find("InGame")) {
        for (const auto& c : o->components())
            if (dynamic_cast<MissionHud*>(c.get())) inGameController = c.get();
    }
    if (GameObject* o = w.FindWithTag("TargetImage")) targetImage = o->GetComponent<ui::Image>();
    if (GameController* gc = GameController::current.Get()) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }

    menuDummy_ = ComponentNamed(gameObject(), "MenuDummy") != nullptr;
    if (menuDummy_) return;

    const GameSaves* saves = gameStatus ? &gameStatus->gameSaves : nullptr;
    if (saves && gameConfig) {
        if (GameObject* lifeBg = w.Find("LifeBG")) {
            if (ui::Image* image = lifeBg->GetComponent<ui::Image>()) {
                if (const SpriteName* name = At(gameConfig->characterSprites, saves->currentPlayer)) {
                    std::shared_ptr<Sprite> sprite = Resources::Load<Sprite>(*name);
                    if (!sprite) {
                        sprite = std::make_shared<Sprite>();
                        sprite->name = *name;
                    }
                    image->SetSprite(sprite);
                }
            }
        }
        // The beam's overheat time: the fifth suit's own entry at its own primary level. An index the
        // tables do not have keeps the designer's value.
        if (saves->currentPlayer == 4) {
            const GameConfigData::PlayerProperties* suit = gameConfig->Player(4);
            const GameSaves::PlayerProperties* upgrades = At(saves->playerProperties, 4);
            if (suit && upgrades)
                mark3Overheat = ValueAt(suit->deffensiveProperties.primaryWeaponProperties.overheatTime,
                                        upgrades->primaryWeaponLevel.level, mark3Overheat);
        }
    }
}

void PlayerControllerNew::Start() {
    if (menuDummy_) return;
    itemInventory = ComponentNamed(gameObject(), "ItemInventory");
    DeActivateThrusters();

    if (Camera* main = Camera::main()) cameraController = main->GetComponent<CameraController>();
    if (CameraController* cam = cameraController.Get())
        if (transform().childCount() > 0) cam->SetAnchor(transform().GetChild(0));
    anim = GetComponent<Animator>();
    rigidBodyCharacterController = GetComponent<RigidbodyCharacterController>();
    inventory = GetComponent<Inventory>();
    playerDeath = false;
    if (specialPlane.valid())
        for (int c = static_cast<int>(planePool_.Count(0)); c < specialPlaneCopies; ++c) {
            GameObject* plane = world().Instantiate(specialPlane);
            if (!plane) break;
            planePool_.Add(*plane, 0);
            plane->SetActive(false);
        }
    // The on-screen controls drive the walk and the camera.
    if (RigidbodyCharacterController* c = rigidBodyCharacterController.Get(); c && !c->joystick)
        c->joystick = joystick;
    if (CameraController* cam = cameraController.Get(); cam && !cam->lookInput) cam->lookInput = touchPad;

    if (gameStatus) {
        GameSaves& saves = gameStatus->gameSaves;
        currentPlayer = saves.currentPlayer;
    }

    // The skin: the material chosen in the save replaces the suit's armour material on its body.
    if (const GameSaves::PlayerProperties* upgrades = playerProperties();
        gameConfig && upgrades && transform().childCount() > 1) {
        const GameConfigData::PlayerProperties* suit = gameConfig->Player(currentPlayer);
        const MaterialName* skin = gameConfig->Skin(currentPlayer, upgrades->selectedSkin);
        if (suit && skin && !suit->skins.empty()) {
            std::shared_ptr<Material> material = Material::Find(*skin);
            const std::string& armour = suit->skins.front();
            if (material)
                for (MeshRenderer* r :
                     transform().GetChild(1)->gameObject().GetComponentsInChildren<MeshRenderer>(true))
                    if (r->sharedMaterial() && r->sharedMaterial()->name == armour)
                        r->SetSharedMaterial(material);
        }
    }

    SettingUpThePlayer();
    ShowAll(jetsHolder, false);
    ShowAll(specialJetsHolder, false);

    EnemyTarget::onEnemyDeath.Add(this, &PlayerControllerNew::DisableTargeting);
    started_ = true;
}

void PlayerControllerNew::OnDestroy() {
    EnemyTarget::onEnemyDeath.Remove(this, &PlayerControllerNew::DisableTargeting);
}

void PlayerControllerNew::SettingUpThePlayer() {
    if (menuDummy_) return;
    levelControllerObject = MissionLevel::FindObject();
    levelController = MissionLevel::Find();
    if (MissionHud* hud = Hud()) {
        SetInteractable(hud->FlyButton(), true);
        SetInteractable(hud->UltimateButton(), true);
    }

    GameController* gc = GameController::current.Get();
    const GameConfigData::PlayerProperties* suit = gameConfig ? gameConfig->Player(currentPlayer) : nullptr;
    const GameConfigData::WeaponProperties* primaryTable =
        suit ? &suit->deffensiveProperties.primaryWeaponProperties : nullptr;
    const GameConfigData::WeaponProperties* specialTable =
        suit ? &suit->deffensiveProperties.specialWeaponProperties : nullptr;
    const GameSaves::PlayerProperties* upgrades = playerProperties();
    const int primaryLevel = upgrades ? upgrades->primaryWeaponLevel.level : 0;
    // The special weapon's stats follow specialLevel, the level the upgrade screen and the overlay raise.
    const int specialLevel = upgrades ? upgrades->specialLevel.level : 0;

    if (Inventory* inv = inventory.Get(); inv && !inv->defaultLoadout.empty()) {
        if (Item* item = inv->GetCurrentItem(inv->defaultLoadout.front().itemType))
            primaryWeapon = item->GetComponent<ShootableWeapon>();
    }
    if (ShootableWeapon* weapon = primaryWeapon.Get(); weapon && !weapon->character)
        weapon->character = rigidBodyCharacterController;
    if (ShootableWeapon* weapon = primaryWeapon.Get(); weapon && primaryTable)
        weapon->SetHitscanDamageAmount(
            ValueAt(primaryTable->damage, primaryLevel, weapon->HitscanDamageAmount()));

    if (RigidbodyCharacterController* c = rigidBodyCharacterController.Get(); c && gc)
        c->SetRootMotionSpeedMultiplier(c->rootMotionSpeedMultiplier() * gc->globalPlayerSpeedMultiplier);

    PlayerFightingProperties& p = playerFightingProperties;
    if (primaryTable) {
        p.primaryWeaponProperties.ammo =
            ValueAt(primaryTable->ammo, primaryLevel, p.primaryWeaponProperties.ammo);
        p.primaryWeaponProperties.bulletProperties.damage =
            ValueAt(primaryTable->damage, primaryLevel, p.primaryWeaponProperties.bulletProperties.damage);
    }
    if (specialTable) {
        SpecialWeaponProperties& s = p.specialWeaponProperties;
        s.ammo = static_cast<float>(ValueAt(specialTable->ammo, specialLevel, static_cast<int32_t>(s.ammo)));
        s.reloadingTime = ValueAt(specialTable->reloadingTime, specialLevel, s.reloadingTime);
        s.bulletProperties.damage = ValueAt(specialTable->damage, specialLevel, s.bulletProperties.damage);
    }

    UpgradeLife();
    if (GameObject* dust = dustParticle.Get()) dust->SetActive(false);

    if (p.primaryWeaponProperties.shootFromStart) {
        p.readyForShootingPrimaryWeapon = true;
        p.coolDownPrimaryWeapon = 0;
        TriggerReloadingPrimaryWeaponEvent(0);
    } else {
        p.readyForShootingPrimaryWeapon = false;
        p.coolDownPrimaryWeapon = 0;
    }
    if (p.secondaryWeaponProperties.shootFromStart) {
        p.readyForShootingSecondaryWeapon = true;
        p.coolDownSecondaryWeapon = 0;
        TriggerReloadingSecondaryWeaponEvent(0);
    } else {
        p.readyForShootingSecondaryWeapon = false;
        p.coolDownSecondaryWeapon = 0;
    }
    if (p.specialWeaponProperties.shootFromStart) {
        p.readyForShootingSpecialWeapon = true;
        p.coolDownSpecialWeapon = 0;
        TriggerReloadingSpecialWeaponEvent(0);
    } else {
        p.readyForShootingSpecialWeapon = false;
        p.coolDownSpecialWeapon = 0;
        StartCoroutine(ReloadingSpecialWeapon());
    }

    TriggerReloadingPrimaryWeaponUpdateTextEvent(p.primaryWeaponProperties.ammo);
    TriggerReloadingSecondaryWeaponUpdateTextEvent(p.secondaryWeaponProperties.ammo);
    TriggerMaxAmmoSecondaryWeaponUpdateTextEvent(p.secondaryWeaponProperties.maxAmmo);
}

const GameSaves::PlayerProperties* PlayerControllerNew::playerProperties() const {
    return gameStatus ? At(gameStatus->gameSaves.playerProperties, currentPlayer) : nullptr;
}

void PlayerControllerNew::UpgradeLife() {
    const GameConfigData::PlayerProperties* suit = gameConfig ? gameConfig->Player(currentPlayer) : nullptr;
    const float base = suit ? suit->life : playerFightingProperties.life;
    const float multiplier =
        GameController::current ? GameController::current->globalPlayerLifeMultiplier : 1.0f;
    const GameSaves::PlayerProperties* upgrades = playerProperties();
    const int armour = upgrades ? upgrades->armorLevel.level : 0;
    playerFightingProperties.life = base * multiplier + 70.0f * static_cast<float>(armour);
    initialLife = playerFightingProperties.life;
    MissionHud::maxLife = playerFightingProperties.life;
    TriggerLifeChangedEvent(initialLife);
}

// ------------------------------------------------------------------------------------------------ ticks

void PlayerControllerNew::Update() {
    if (menuDummy_ || !started_) return;
    CoverStep();
    TargetingEnemy();
    if (playerFightingProperties.target) Shooting();
    VaultStep();
}

void PlayerControllerNew::FixedUpdate() {
    if (menuDummy_ || !started_) return;
    RigidbodyCharacterController* c = rigidBodyCharacterController.Get();
    if (c && c->IsActive(kCoverAbility)) {
        Invoke("ActivateCoverState", 0.5f);
    } else if (CameraController* cam = cameraController.Get()) {
        cam->ChangeState("CoverLeftState", false);
    }
}

void PlayerControllerNew::CoverStep() {
    RigidbodyCharacterController* c = rigidBodyCharacterController.Get();
    const Joystick* stick = joystick.Get();
    const bool stickMoved = stick && (stick->axisX.axisValue != 0 || stick->axisY.axisValue != 0);
    if (stickMoved || isTargeting) {
        if (CameraController* cam = cameraController.Get()) cam->ChangeState("CoverLeftState", false);
        if (c) c->StopAbility(kCoverAbility);
        return;
    }
    // Only cover obstacles count, so the query asks for their layer alone.
    for (Collider* other : Physics::OverlapSphere(transform().position(), 1.0f, 1 << kCoverLayer))
        if (other->layer() == kCoverLayer && c) c->TryStartAbility(kCoverAbility);
}

void PlayerControllerNew::VaultStep() {
    RigidbodyCharacterController* c = rigidBodyCharacterController.Get();
    if (!c || !c->HasAnimatorControl(kCoverAbility)) {
        vaultFromCoverCurrentTime = 0;
        return;
    }
    const float speed = joystick ? joystick->axisY.axisSpeedValue : 0.0f;
    if (speed > 0.15f) {
        vaultFromCoverCurrentTime += Time::deltaTime();
        if (vaultFromCoverCurrentTime >= vaultFromCoverTime) {
            c->TryStopAbility(kCoverAbility);
            vaultFromCoverCurrentTime = 0;
            ReleaseCoverObstacles();
        }
    }
    if (speed < -0.05f) {
        c->TryStopAbility(kCoverAbility);
        ReleaseCoverObstacles();
    }
}

void PlayerControllerNew::ReleaseCoverObstacles() {
    for (Collider* other : Physics::OverlapSphere(transform().position(), 3.0f)) {
        if (!other->CompareTag("Cover")) continue;
        if (BoxCollider* box = other->GetComponent<BoxCollider>()) StartCoroutine(ReenableCollider(box));
    }
}

Routine PlayerControllerNew::ReenableCollider(Ref<Collider> collider) {
    if (collider) collider->SetEnabled(false);
    co_await Wait::Seconds(1.0f);
    if (collider) collider->SetEnabled(true);
}

// ------------------------------------------------------------------------------------------------ life

void PlayerControllerNew::TakeDamage(float value) {
    // An exploded suit is past hurting: without this guard a hit at exactly 0 life would explode it
    // again and schedule a second death.
    if (playerDeath || invincible) return;
    if (CameraController* cam = cameraController.Get()) {
        cam->shakeTime = 0.05f;
        cam->shakeMagnitude = value / 10.0f;
    }
    if (hitShakePerDamage > 0)
        CameraShake::Impulse(world(), transform().position(),
                             std::min(hitShakeMax, value * hitShakePerDamage), 0);
    playerFightingProperties.life -= value;
    TriggerLifeChangedEvent(playerFightingProperties.life);
    if (playerFightingProperties.life < initialLife / 10.0f) Time::SetTimeScale(0.9f);
    if (playerFightingProperties.life <= 0) Explode();
}

void PlayerControllerNew::Explode() {
    if (explodeParticle.valid())
        world().Instantiate(explodeParticle, transform().position(), Quat::Identity());
    playerDeath = true;
    gameObject().SetActive(false);
    DisableAllColliders();
    Invoke("PlayerKill", 2.0f);
}

void PlayerControllerNew::PlayerKill() {
    playerDeath = true;
    // Back to normal speed first: the level's GameOver freezes the game behind the result popup, and
    // that freeze must be the last word.
    Time::SetTimeScale(1.0f);
    TriggerPlayerDeathEvent();
}

void PlayerControllerNew::Damage(float amount) {
    playerFightingProperties.life = std::max(0.0f, playerFightingProperties.life - amount);
    if (playerFightingProperties.life == 0) gameObject().SetActive(false);
}

bool PlayerControllerNew::IsAlive() const {
    return playerFightingProperties.life > 0;
}

void PlayerControllerNew::DisableAllColliders() {
    for (Collider* c : gameObject().GetComponents<Collider>())
        c->SetEnabled(false);
}

// ------------------------------------------------------------------------------------------------ buttons

void PlayerControllerNew::SpeedButton() {
    RigidbodyCharacterController* c = rigidBodyCharacterController.Get();
    if (!c) return;
    if (c->IsActive(kFlyAbility)) {
        c->StopAbility(kFlyAbility);
        return;
    }
    const bool tutorialSeen = gameStatus && gameStatus->gameSaves.tutorialSeen;
    if (!tutorialSeen && Time::timeScale() != 0) Time::SetTimeScale(1.0f);
    c->TryStartAbility(kFlyAbility);
}

void PlayerControllerNew::UltimateButton() {
    FireSpecialWeapon();
}

void PlayerControllerNew::ActivateThrusters() {
    ShowAll(jetsHolder, true);
    ShowAll(specialJetsHolder, true);
}

void PlayerControllerNew::DeActivateThrusters() {
    ShowAll(jetsHolder, false);
    ShowAll(specialJetsHolder, false);
}

void PlayerControllerNew::ActivateCoverState() {
    if (CameraController* cam = cameraController.Get()) {
        cam->ChangeState("SecondaryState", false);
        cam->ChangeState("Default", false);
        cam->ChangeState("CoverLeftState", true);
    }
}

void PlayerControllerNew::ActivateSecondaryState() {
    if (CameraController* cam = cameraController.Get()) cam->ChangeState("SecondaryState", true);
}

void PlayerControllerNew::ActivatePrimaryState() {
    if (CameraController* cam = cameraController.Get()) cam->ChangeState("SecondaryState", true);
}

void PlayerControllerNew::ActivateSecondaryWeapon() {
    GameObject* container = itemContainer.Get();
    if (!container || !gameStatus) return;
    // Every shoulder weapon kind the container holds can be the saved one (five, not the first three);
    // a value past them changes nothing. The container's other children (the muzzle) stay as they are.
    const int chosen = gameStatus->gameSaves.currentSecondaryWeapon;
    Transform& kinds = container->transform();
    int kindCount = 0;
    while (kindCount < kinds.childCount() &&
           kinds.GetChild(kindCount)->gameObject().GetComponent<ShoulderWeapon>())
        ++kindCount;
    if (chosen < 0 || chosen >= kindCount) return;
    for (int i = 0; i < kindCount; ++i)
        kinds.GetChild(i)->gameObject().SetActive(i == chosen);
    // The shown kind is the one the pickups refill, as when the suit was built.
    secondaryWeaponController =
        kinds.GetChild(chosen)->gameObject().GetComponent<SecondaryWeaponController>();
}

void PlayerControllerNew::ActivateCameraLevelFinished() {
    if (Camera* main = Camera::main()) main->depth = -100;
    Transform* parent = levelControllerObject ? &levelControllerObject->transform() : nullptr;
    GameObject& holder = world().CreateObject("LevelFinishedCamera", parent);
    holder.AddComponent<Camera>();
    const Vec3 p = transform().position();
    holder.transform().SetPosition(p + Vec3{0, 4, 0} + transform().forward() * 4.0f);
    holder.transform().LookAt(p + Vec3{0, 1.75f, 0});
    if (Joystick* stick = joystick.Get()) {
        stick->SetActivated(false);
        stick->SetEnabled(false);
    }
}

GameObject* PlayerControllerNew::FindParentWithTag(GameObject* child, std::string_view tag) {
    if (!child) return nullptr;
    Transform* t = &child->transform();
    while (t->parent()) {
        Transform* parent = t->parent();
        if (t->gameObject().CompareTag(tag) && !parent->gameObject().CompareTag(tag)) return &t->gameObject();
        t = parent;
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------------ targeting

void PlayerControllerNew::TargetingEnemy() {
    if (MissionLevel::gameWon) return;
    aimHitThisFrame_ = false;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    RaycastHit hit;
    if (!Physics::SphereCast(ray, 0.6f, hit, 60.0f, playerFightingProperties.layerMask)) return;

    GameObject* o = hit.gameObject();
    RigidbodyCharacterController* c = rigidBodyCharacterController.Get();
    CameraController* camera = cameraController.Get();
    if (o->CompareTag("Enemy") || o->CompareTag("EnemyTop")) {
        isTargeting = true;
        enemyTargetedTime = 0;
        if (c) c->SetAim(true);
        if (camera) camera->ChangeState("Zoom", true);
        EnemyTarget* enemy = EnemyTarget::FindOnOrAbove(*o);
        if (!enemy && o->CompareTag("Enemy"))
            if (EnemyShield* shield = o->GetComponent<EnemyShield>()) enemy = shield->ShieldedEnemy();
        if (enemy) Targeting(enemy);
        if (ui::Image* reticle = targetImage.Get()) reticle->SetColor(Rgba(234, 47, 47, 255));
        lastAimHit_ = hit.point;
        aimHitThisFrame_ = true;
        return;
    }

    enemyTargetedTime += Time::deltaTime();
    isTargeting = false;
    if (enemyTargetedTime > 0.2f) DisableTargeting(playerFightingProperties.target.Get());
    if (enemyTargetedTime > 0.5f) {
        if (ui::Image* reticle = targetImage.Get()) reticle->SetColor(Rgba(255, 255, 255, 255));
        if (c) c->SetAim(false);
        if (camera) {
            camera->ChangeState("Zoom", false);
            if (playerFightingProperties.secondarySelected) {
                camera->ChangeState("Default", false);
                camera->ChangeState("SecondaryState", true);
            } else {
                camera->ChangeState("SecondaryState", false);
                camera->ChangeState("Default", true);
            }
        }
    }
}

void PlayerControllerNew::Targeting(EnemyTarget* enemy) {
    PlayerFightingProperties& p = playerFightingProperties;
    if (enemy) {
        if (p.target.Get() != enemy) p.lastTarget = p.target;
        p.target.Reset(enemy);
    }
    if (p.primarySelected) {
        p.targetingPrimary = true;
        p.targetingSecondary = false;
    }
    if (p.secondarySelected) {
        p.targetingSecondary = true;
        p.targetingPrimary = false;
    }
}

void PlayerControllerNew::DisableTargeting(EnemyTarget* enemy) {
    PlayerFightingProperties& p = playerFightingProperties;
    if (!enemy || p.target.Get() != enemy) return;
    p.targetingPrimary = false;
    p.targetingSecondary = false;
}

GameObject* PlayerControllerNew::Beam() const {
    const ShootableWeapon* weapon = primaryWeapon.Get();
    if (!weapon || weapon->transform().childCount() < 2) return nullptr;
    return &weapon->transform().GetChild(1)->gameObject();
}

void PlayerControllerNew::SetBeamVisible(bool on) {
    if (GameObject* beam = Beam()) beam->SetActive(on);
}

void PlayerControllerNew::Shooting() {
    PlayerFightingProperties& p = playerFightingProperties;
    if (p.targetingPrimary) {
        if (currentPlayer != 4) {
            FirePrimaryWeapon();
        } else {
            currentShootingTime += Time::deltaTime();
            if (currentShootingTime < mark3Overheat) {
                SetBeamVisible(true);
            } else {
                SetBeamVisible(false);
                if (currentShootingTime > mark3Overheat + 3.0f) currentShootingTime = 0;
            }
        }
    } else if (p.targetingSecondary) {
        FireSecondaryWeapon();
        p.readyForShootingSecondaryWeapon = false;
    } else {
        SetBeamVisible(false);
    }
}

void PlayerControllerNew::FirePrimaryWeapon() {
    ShootableWeapon* weapon = primaryWeapon.Get();
    if (!weapon) return;
    // Shots go where the reticle sees the enemy this frame, else at the locked enemy.
    if (aimHitThisFrame_)
        weapon->SetAimPoint(lastAimHit_);
    else if (EnemyTarget* t = playerFightingProperties.target.Get())
        weapon->SetAimPoint(t->EnemyObject().transform().position() + Vec3{0, 1.0f, 0});
    else
        weapon->ClearAimPoint();
    weapon->TryFire();
}

void PlayerControllerNew::FireSecondaryWeapon() {
    if (ShootableWeapon* weapon = secondaryWeapon.Get()) weapon->TryFire();
}

// ------------------------------------------------------------------------------------------------ special

void PlayerControllerNew::FireSpecialWeapon() {
    StartCoroutine(StartShootingSpecialWeapon());
    StartCoroutine(HighlightSpecial());
    if (MissionHud* hud = Hud()) SetInteractable(hud->UltimateButton(), false);
}

void PlayerControllerNew::FireWithSpecialWeapon(UserInput input) {
    if (input.special) FireSpecialWeapon();
}

Routine PlayerControllerNew::StartShootingSpecialWeapon() {
    for (int i = 0; i < 3; ++i) {
        co_await Wait::EndOfFrame();
        if (MissionHud* hud = Hud())
            if (ui::Button* special = hud->SpecialButton())
                if (Animator* a = special->GetComponent<Animator>()) a->SetTrigger("exit");
    }
    SpecialWeaponProperties& s = playerFightingProperties.specialWeaponProperties;
    if (specialPlane.valid()) {
        float yaw = 0;
        if (Camera* cam = Camera::main()) yaw = cam->transform().eulerAngles().y;
        const Vec3 at = transform().position() + Vec3{0, 30, 0};
        if (GameObject* plane = planePool_.Take(0)) {
            plane->transform().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
            plane->SetActive(true);
        } else {
            // More strikes at once than copies made: one more, as before the pool.
            world().Instantiate(specialPlane, at, Quat::Euler(0, yaw, 0));
        }
    }
    if (AudioSource* audio = s.audioSource.Get()) audio->Play();
    for (int i = 0; static_cast<float>(i) < s.ammo; ++i) {
        InstantiateBulletSpecialWeapon(i);
        if (AudioSource* audio = s.audioSource.Get()) audio->Play();
        Log::Info(LogLine("SPECIAL WEAPON CURRENT AMMO ", i));
        co_await Wait::Seconds(s.delayBetweenBullets);
    }
    co_await Wait::Seconds(1.5f);
    StartCoroutine(ReloadingSpecialWeapon());
}

void PlayerControllerNew::InstantiateBulletSpecialWeapon(int target) {
    SpecialWeaponProperties& s = playerFightingProperties.specialWeaponProperties;
    GameObject* muzzle = s.muzzleFlash.Get();
    if (!muzzle) return;
    PoolingController* pool = PoolingController::current.Get();
    GameObject* missile = pool ? pool->GetProjectileObject(s.bulletProperties.projectileType) : nullptr;
    if (!missile) return;

    Log::Info(LogLine("TARGET ", target));
    GenericProjectile* projectile = nullptr;
    Transform& root = missile->transform();
    if (root.childCount() > 0 && root.GetChild(0)->childCount() > 2)
        projectile = root.GetChild(0)->GetChild(2)->gameObject().GetComponent<GenericProjectile>();
    if (!projectile) projectile = missile->GetComponentInChildren<GenericProjectile>(true);
    root.SetPositionAndRotation(muzzle->transform().position(), muzzle->transform().rotation());
    missile->SetTag("ProjectilePlayer");
    missile->SetLayer(LayerMask::NameToLayer("Bullet"));
    if (projectile) projectile->damage = s.bulletProperties.damage;

    std::vector<EnemyTarget*>& enemies = enemies_;
    world().FindObjectsOfType(enemies);
    Log::Info(LogLine("ENEMIES LENGHT ", static_cast<int64_t>(enemies.size())));
    MissileEffect* effect = missile->GetComponentInChildren<MissileEffect>(true);
    if (!effect) effect = missile->AddComponent<MissileEffect>();
    if (target >= 0 && static_cast<size_t>(target) < enemies.size()) {
        GameObject& enemy = enemies[static_cast<size_t>(target)]->EnemyObject();
        if (projectile) projectile->target = &enemy.transform();
        effect->target = &enemy;
    } else {
        // More missiles than enemies: the extra ones go for the enemy locked now (or fly straight),
        // never for a target left over from the pooled missile's last flight.
        EnemyTarget* locked = playerFightingProperties.target.Get();
        GameObject* enemy = locked ? &locked->EnemyObject() : nullptr;
        if (projectile) projectile->target = enemy ? &enemy->transform() : nullptr;
        effect->target = enemy;
    }
    if (projectile) {
        if (Transform* chosen = projectile->target.Get())
            Log::Info(LogLine("TARGET ", chosen->gameObject().name()));
        projectile->followTarget = s.bulletProperties.followTarget;
    }
    missile->SetActive(true);

    s.bulletFiered += 1;
    TriggerReloadingSpecialWeaponEvent(s.ammo > 0 ? s.bulletFiered / s.ammo : 1.0f);
    muzzle->SetActive(true);
}

Routine PlayerControllerNew::ReloadingSpecialWeapon() {
    PlayerFightingProperties& p = playerFightingProperties;
    for (;;) {
        SpecialWeaponProperties& s = p.specialWeaponProperties;
        if (p.coolDownSpecialWeapon < s.reloadingTime) {
            p.coolDownSpecialWeapon += Time::deltaTime();
            TriggerReloadingSpecialWeaponEvent(1.0f - p.coolDownSpecialWeapon / s.reloadingTime);
            co_await Wait::NextFrame();
            continue;
        }
        s.bulletFiered = 0;
        p.coolDownSpecialWeapon = 0;
        p.readyForShootingSpecialWeapon = true;
        co_return;
    }
}

Routine PlayerControllerNew::HighlightSpecial() {
    MissionHud* hud = Hud();
    ui::Button* special = hud ? hud->SpecialButton() : nullptr;
    Ref<ui::Button> button = special;
    auto highlight = [&](bool on) {
        if (ui::Button* b = button.Get(); b && b->transform().childCount() > 1)
            b->transform().GetChild(1)->gameObject().SetActive(on);
    };
    highlight(true);
    if (ui::Button* b = button.Get()) b->SetInteractable(false);
    co_await Wait::Seconds(3.0f);
    if (ui::Button* b = button.Get()) b->SetInteractable(true);
    highlight(false);
    if (specialCount == 0) StartCoroutine(CooldownCoroutine());
}

Routine PlayerControllerNew::CooldownCoroutine() {
    co_await Wait::Seconds(1.0f);
    cooldownFillRoutine_ = StartCoroutine(CooldownButtonAnimation());
    co_await Wait::Seconds(specialCooldownDuration);
    StopCoroutine(cooldownFillRoutine_);
    cooldownTime = 0;
    specialCount += 1;
}

Routine PlayerControllerNew::CooldownButtonAnimation() {
    while (cooldownTime < specialCooldownDuration) {
        cooldownTime += Time::deltaTime();
        if (MissionHud* hud = Hud())
            if (ui::Button* special = hud->SpecialButton())
                if (ui::Image* image = special->GetComponent<ui::Image>())
                    image->SetFillAmount(cooldownTime / specialCooldownDuration);
        co_await Wait::NextFrame();
    }
}

std::string_view PlayerControllerNew::LogLine(std::string_view prefix, std::string_view value) {
    logLine_.assign(prefix);
    logLine_.append(value);
    return logLine_;
}

std::string_view PlayerControllerNew::LogLine(std::string_view prefix, int64_t value) {
    char digits[24] = {};
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value);
    (void)error;
    return LogLine(prefix, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// ------------------------------------------------------------------------------------------------ hits

void PlayerControllerNew::ShowHit(GameObject* marker) {
    if (hitCoroutine) StopCoroutine(hitCoroutine);
    hitCoroutine = StartCoroutine(HitMarker(marker));
}

Routine PlayerControllerNew::HitMarker(Ref<GameObject> marker) {
    if (GameObject* m = marker.Get()) {
        if (Transform* parent = m->transform().parent())
            for (Transform* sibling : parent->children())
                sibling->gameObject().SetActive(false);
        m->SetActive(true);
    }
    if (GameController* gc = GameController::current.Get())
        if (SoundController* sound = gc->GetSoundController())
            sound->AddFxSound(GameController::soundHolder.Get(), "hitmarkerSound", false);
    co_await Wait::RealSeconds(0.06f);
    if (GameObject* m = marker.Get()) m->SetActive(false);
}

void PlayerControllerNew::InstantiateShell(int primary) {
    PoolingController* pool = PoolingController::current.Get();
    GameObject* shell = pool ? pool->GetShellObject() : nullptr;
    if (!shell) return;
    const PlayerFightingProperties& p = playerFightingProperties;
    const Ref<Transform>& start = primary != 0 ? p.primaryWeaponProperties.shellStartPosition
                                               : p.secondaryWeaponProperties.shellStartPosition;
    const float force =
        primary != 0 ? p.primaryWeaponProperties.shellForce : p.secondaryWeaponProperties.shellForce;
    Transform* from = start.Get();
    if (!from) return;
    const Quat spin =
        Quat::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f));
    shell->transform().SetPositionAndRotation(from->position(), spin);
    shell->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    shell->SetActive(true);
    if (SpentShell* spent = shell->GetComponent<SpentShell>()) spent->Throw(from->forward() * force, {});
}

}  // namespace bulwark
