#pragma once
// The component on the player's suit in a mission (and on the suit shown on the menu stage, where a
// MenuDummy beside it leaves it inert). It sets the character controller up from the save record, owns
// life, cover, vault and death, targets through the screen centre and fires the hand weapon, the beam of
// the fifth suit and the air strike, and raises the player events the HUD and the level listen to.

#include <string>
#include <vector>

#include "platform/character/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "player/CombatRecords.h"
#include "player/UserInput.h"
#include "shell/GameSaves.h"

namespace bulwark {

class Animator;
class CameraController;
class GameConfig;
class GameStatus;
class Inventory;
class Joystick;
class MissionHud;
class MissionLevel;
class RigidbodyCharacterController;
class ShootableWeapon;
class TouchPad;
namespace ui {
class Image;
}

class PlayerControllerNew : public Component {
public:
    // Ability list entries the suit addresses.
    static constexpr int kCoverAbility = 1;
    static constexpr int kFlyAbility = 3;
    static constexpr int kDamageAbility = 4;
    static constexpr int kSpecialAbility = 5;
    // Physics layer of the cover obstacles.
    static constexpr int kCoverLayer = 26;

    // Events (delegate types LifeChanged(float), PlayerDeath(), ... as the event names say).
    static inline Event<float> onLifeChanged;
    static inline Event<> onPlayerDeath;
    static inline Event<> onPlayerWin;
    static inline Event<float> onReloadingPrimaryWeapon;
    static inline Event<float> onReloadingSecondaryWeapon;
    static inline Event<float> onReloadingSpecialWeapon;
    static inline Event<int> onReloadingPrimaryWeaponUpdateText;
    static inline Event<int> onReloadingSecondaryWeaponUpdateText;
    static inline Event<int> onMaxAmmoSecondaryWeaponUpdateText;
    static inline Event<> onCoinCollect;
    static inline Event<float> onDistanceChanged;
    static inline Event<float> onUseSpecialPower;
    static inline Event<int> onSpecialButtonActive;

    static void TriggerLifeChangedEvent(float currentLife) { onLifeChanged.Raise(currentLife); }
    static void TriggerPlayerDeathEvent() { onPlayerDeath.Raise(); }
    static void TriggerPlayerWinEvent() { onPlayerWin.Raise(); }
    static void TriggerReloadingPrimaryWeaponEvent(float value) { onReloadingPrimaryWeapon.Raise(value); }
    static void TriggerReloadingSecondaryWeaponEvent(float value) { onReloadingSecondaryWeapon.Raise(value); }
    static void TriggerReloadingSpecialWeaponEvent(float value) { onReloadingSpecialWeapon.Raise(value); }
    static void TriggerReloadingPrimaryWeaponUpdateTextEvent(int value) {
        onReloadingPrimaryWeaponUpdateText.Raise(value);
    }
    static void TriggerReloadingSecondaryWeaponUpdateTextEvent(int value) {
        onReloadingSecondaryWeaponUpdateText.Raise(value);
    }
    static void TriggerMaxAmmoSecondaryWeaponUpdateTextEvent(int value) {
        onMaxAmmoSecondaryWeaponUpdateText.Raise(value);
    }
    static void TriggerCoinCollectEvent() { onCoinCollect.Raise(); }
    static void TriggerDistanceChangeddEvent(float currentDistance) {
        onDistanceChanged.Raise(currentDistance);
    }
    static void TriggerUseSpecialPowerEvent(float value) { onUseSpecialPower.Raise(value); }
    static void TriggerSpecialButtonActiveEvent(int value) { onSpecialButtonActive.Raise(value); }

    // Fields, in declaration order (scene data where the content sets them).
    bool hasShoulderWeapon = true;
    Ref<RigidbodyCharacterController> rigidBodyCharacterController;
    MissionLevel* levelController = nullptr;  // valid while levelControllerObject lives
    Ref<GameObject> levelControllerObject;
    GameStatus* gameStatus = nullptr;
    Ref<GameConfig> gameConfig;
    std::vector<Ref<GameObject>> jetsHolder;
    std::vector<Ref<GameObject>> specialJetsHolder;
    Template explodeParticle;
    Ref<GameObject> dustParticle;
    PlayerFightingProperties playerFightingProperties;
    bool playerDeath = false;
    int initialMaxAmmo = 0;
    float initialLife = 0;
    Ref<ui::Image> targetImage;
    int currentPlayer = 0;
    // The live save's entry of the current suit, looked up on each use: a load replaces the save's
    // vectors, so a pointer kept across frames could dangle.
    const GameSaves::PlayerProperties* playerProperties() const;
    Ref<CameraController> cameraController;
    // A hit also jolts the main camera's shake: this much trauma per point of damage, at most hitShakeMax.
    float hitShakePerDamage = 0;
    float hitShakeMax = 0;
    Ref<Component> inGameController;  // carries MissionHud
    float vaultFromCoverTime = 0.2f;
    float vaultFromCoverCurrentTime = 0;
    float enemyTargetedTime = 0;
    float mark3Overheat = 0;
    float currentShootingTime = 0;
    bool isTargeting = false;
    int specialCount = 1;
    float cooldownTime = 0;
    float specialCooldownDuration = 20;
    RoutineId hitCoroutine = 0;
    Template specialPlane;
    // Copies of the aircraft made at set-up, so a strike copies nothing (two salvos may overlap).
    int specialPlaneCopies = 2;
    Ref<ShootableWeapon> primaryWeapon;
    Ref<ShootableWeapon> secondaryWeapon;
    Ref<Component> secondaryWeaponController;  // the SecondaryWeaponController once it exists
    Ref<Joystick> joystick;
    Ref<TouchPad> touchPad;
    Ref<Animator> anim;
    Ref<Inventory> inventory;
    bool inTransition = false;
    Ref<GameObject> itemContainer;
    std::vector<Ref<GameObject>> damageParticles;
    Ref<Component> itemInventory;  // the ItemInventory once it exists
    bool tutorialStep2 = false;
    bool invincible = false;

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Contacts with the suit, dispatched by the other collider's tag (PlayerContacts.cpp): enemy shots,
    // pickups, checkpoints, cover arrows and tutorial markers.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // The move to the next war zone after a cover arrow that leads on.
    void NextLevel();
    const NamedOps* GetNamedOps() const override;

    // Set-up and life.
    void SettingUpThePlayer();
    void UpgradeLife();
    void TakeDamage(float value);
    void Damage(float amount);
    bool IsAlive() const;
    void PlayerKill();

    // HUD and ability buttons.
    void SpeedButton();
    void UltimateButton();
    void InventoryButton() {}
    void ReloadAfterAmmoReceived() {}
    void GiveHealthFromPowerUp() {}
    void StopShooting() {}
    void ActivateThrusters();
    void DeActivateThrusters();

    // Camera states.
    void ActivateCoverState();
    void ActivateSecondaryState();
    void ActivatePrimaryState();
    void ActivateSecondaryWeapon();
    void ActivateCameraLevelFinished();

    static GameObject* FindParentWithTag(GameObject* child, std::string_view tag);
    void DisableAllColliders();

    // Targeting and weapons.
    void TargetingEnemy();
    void Targeting(EnemyTarget* enemy);
    void DisableTargeting(EnemyTarget* enemy);
    void Shooting();
    void FirePrimaryWeapon();
    void FireSecondaryWeapon();
    void FireSpecialWeapon();
    void FireWithSpecialWeapon(UserInput input);
    void InstantiateBulletSpecialWeapon(int target);
    void InstantiateShell(int primary);
    void ShowHit(GameObject* marker);
    bool ReadyForShootingPrimaryWeapon() const {
        return playerFightingProperties.readyForShootingPrimaryWeapon;
    }
    bool ReadyForShootingSecondaryWeapon() const {
        return playerFightingProperties.readyForShootingSecondaryWeapon;
    }
    bool ReadyForShootingSpecialWeapon() const {
        return playerFightingProperties.readyForShootingSpecialWeapon;
    }

    // Timed routines.
    Routine ReloadingSpecialWeapon();
    Routine HighlightSpecial();
    Routine CooldownCoroutine();
    Routine CooldownButtonAnimation();
    Routine StartShootingSpecialWeapon();

    // The beam of the fifth suit (second child of the primary weapon's object), or null.
    GameObject* Beam() const;
    bool isMenuDummy() const { return menuDummy_; }

    // The HUD's action buttons, when the scene has the HUD.
    MissionHud* Hud() const;

private:
    // Contacts (PlayerContacts.cpp).
    bool ShotContact(Collider& other);
    void CheckpointContact(GameObject& checkpoint);
    void CoverArrowContact(GameObject& arrow);
    bool PickupContact(GameObject& pickup);
    void RestoreLife(float percent);
    void AddShoulderAmmo(bool full);
    void StartPickupRemoval(GameObject& pickup);
    Routine PickupRemoval(Ref<GameObject> pickup);
    Routine NextLevelAfter(float delay);

    void CoverStep();
    void VaultStep();
    void ReleaseCoverObstacles();
    Routine ReenableCollider(Ref<Collider> collider);
    Routine HitMarker(Ref<GameObject> marker);
    void SetBeamVisible(bool on);
    void Explode();

    bool menuDummy_ = false;
    bool started_ = false;
    // The log line `prefix` + `value`, built in a buffer kept for it.
    std::string_view LogLine(std::string_view prefix, std::string_view value);
    std::string_view LogLine(std::string_view prefix, int64_t value);

    RoutineId cooldownFillRoutine_ = 0;
    Vec3 lastAimHit_{};
    bool aimHitThisFrame_ = false;
    ObjectPool planePool_{*this};
    std::vector<EnemyTarget*> enemies_;  // the salvo's enemy list, kept between missiles
    std::string logLine_;
};

}  // namespace bulwark
