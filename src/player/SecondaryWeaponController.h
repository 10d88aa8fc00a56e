#pragma once
// The suit's shoulder weapon: one of the five kinds under the suit's item container. The HUD's
// secondary button starts a timed burst of hitscan shots at whatever enemy lies under the screen
// centre: one shot at most every timeBetweenShots, each costing one unit of ammunition and only when
// the ray would meet an enemy; then the button cools down. The weapon keeps turning toward the point
// under the screen centre through its aim solver. Flashes, shells, tracers and bullets come from a
// small pool of its own, filled when it is first enabled.

#include <limits>
#include <memory>

#include "platform/character/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "player/ShoulderWeapon.h"

namespace bulwark {

class AimIK;
class AudioSource;
class GameConfig;
class GameStatus;
struct Sprite;
namespace ui {
class Button;
class Image;
}  // namespace ui

class SecondaryWeaponController : public Component, public ShoulderWeapon {
public:
    // Fields, in declaration order (scene data where the content sets them).
    bool hasTracer = true;
    float m_Spread = 0.01f;
    Ref<Transform> m_FirePoint;
    float m_HitscanFireRange = std::numeric_limits<float>::max();
    int m_HitscanImpactLayers = ~0;
    float m_HitscanDamageAmount = 10;
    RaycastHit m_RaycastHit;
    GameStatus* gameStatus = nullptr;
    Ref<GameConfig> gameConfig;
    float totalShootingTime = 0;
    float timeBetweenShots = 0;
    float cooldownDuration = 0;
    float elapsedTime = 0;
    float currentTimeBetweenShots = 0;
    float cooldownTime = 0;
    Vec3 shellForce{};
    Vec3 shellTorque{};
    Ref<Transform> shellLocation;
    Template muzzleFlashPrefab;
    Template shellPrefab;
    Template tracerPrefab;
    Template bulletPrefab;
    Ref<AudioSource> audioSource;
    Ref<AimIK> aimIK;
    Ref<Transform> target;
    int layerMask = ~0;
    std::shared_ptr<Sprite> buttonSprite;
    Ref<ui::Button> secondaryWeaponButton;
    // Copies of each visual made for the pool.
    int visualCopies = 4;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The HUD's secondary button was pressed.
    void StartShooting() override;

    // Overridable shot visuals, in this order.
    virtual void AddHitscanTracer(const Vec3& position);
    virtual void AddHitscanBullet(const Vec3& position);

    // A shot direction from the fire point toward the target, with a fresh random spread.
    Vec3 ShotDirection() const;
    void HitscanFire();
    bool bursting() const { return burst_ != 0; }
    bool coolingDown() const { return cooling_; }
    // Shots fired since the weapon was made (tools and tests).
    int shotsFired() const { return shotsFired_; }

    Routine BurstStep();
    Routine Cooldown();
    Routine Fill();

private:
    enum Visual { kMuzzleFlash = 0, kShell = 1, kTracer = 2, kBullet = 3 };
    void FindButton();
    void ReadLevels();
    void FillPools();
    GameObject* TakeVisual(Visual kind, const Vec3& position, const Quat& rotation, Transform* parent);
    ui::Image* Indicator() const;
    bool CastShot(const Vec3& direction, RaycastHit& hit) const;
    static bool IsEnemy(const RaycastHit& hit);

    RoutineId burst_ = 0;
    RoutineId fill_ = 0;
    bool cooling_ = false;
    int shotsFired_ = 0;
    bool filled_ = false;
    Ref<GameObject> visualsHolder_;
    Ref<GameObject> ownTarget_;
    ObjectPool visuals_{*this};
};

}  // namespace bulwark
