#pragma once
// Who takes a projectile when it arrives, and how the shared impact runs for each of them. The
// receivers that live in other folders (the enemy, its shield, the player) call
// GenericProjectile::Impact with their row from their own contact handlers:
//
//   void GenericEnemy::OnTriggerEnter(Collider& other) {
//       auto* shot = other.gameObject().GetComponentInParent<GenericProjectile>();
//       if (shot && ProjectileReceivers::Takes(ProjectileReceiver::Enemy, *shot)) {
//           HitEnemy(shot->damage, other.CompareTag(kTagPlayerShot), false);
//           shot->Impact(ProjectileReceiver::Enemy);
//       }
//   }
//
// The impact: a free effect of the projectile's `effect` kind from the pool, placed at the projectile
// with the row's rotation and activated (with the effects volume and played where the row has sound;
// no free effect: no effect, the rest goes on); then the projectile goes back to its pool, whichever
// weapon fired it, by deactivation.

#include <array>
#include <cstdint>
#include <string_view>

namespace bulwark {

class GenericProjectile;

// Side tags of shots and the tags of the volumes that stop them.
inline constexpr std::string_view kTagEnemyShot = "Projectile";
inline constexpr std::string_view kTagPlayerShot = "ProjectilePlayer";
inline constexpr std::string_view kTagAllyShot = "ProjectileNPC";
inline constexpr std::string_view kTagCover = "Cover";
inline constexpr std::string_view kTagBulletProof = "BulletProof";

enum class ProjectileReceiver : uint8_t {
    CoverVolume,    // the projectile itself, entering a trigger tagged "Cover" or "BulletProof"
    Collision,      // the projectile itself, on a physical collision
    RemoverVolume,  // DestroyProjectiles
    EnemyShield,    // the enemy's shield
    Enemy,          // GenericEnemy
    Player,         // the suit
};

enum class ProjectileReturn : uint8_t {
    Deactivate,
    DeactivateLogged,  // the same, with the line "Spawned with pool: <name>" for a pooled projectile
};

struct ProjectileReceiverRule {
    ProjectileReceiver receiver = ProjectileReceiver::CoverVolume;
    // The projectile's own contact: taken only with `playerBullet` clear; the side tag does not matter.
    bool ownContact = false;
    // Otherwise the side tags the receiver takes (empty slots unused).
    std::array<std::string_view, 3> sideTags{};
    // The effect turns like the receiver (the cover, the object collided with) instead of the projectile.
    bool effectTakesReceiverRotation = false;
    bool sound = false;
    ProjectileReturn returnTo = ProjectileReturn::Deactivate;
};

class ProjectileReceivers {
public:
    static const ProjectileReceiverRule& RuleFor(ProjectileReceiver receiver);
    // Whether the receiver handles this projectile (by its side tag, or `playerBullet` for own contacts).
    static bool Takes(ProjectileReceiver receiver, const GenericProjectile& projectile);

    // The effects volume impacts with sound play at: the sound controller's `fxVolume`, or 1 where there
    // is no game controller (tools, engine tests).
    static float EffectsVolume();
};

}  // namespace bulwark
