#pragma once
// What the autoplay bot sees of the world, as a player sees it on screen: where the suit is and how
// much life it has, the live enemies and the points to aim at, the covers, whether a HUD button is lit.
// Reading only: nothing here changes the game.

#include <vector>

#include "platform/core/Math.h"

namespace bulwark {

class CinematicTrigger;
class Collider;
class GameObject;
class GenericEnemy;
class PlayerControllerNew;
class World;

// A point or direction laid flat on the ground (heights do not count in the bot's distances).
inline Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// The tag of a suit's root.
inline constexpr const char* kSuitTag = "Player";

PlayerControllerNew* FindSuit(World& world);
bool HasSuit(World& world);
Vec3 SuitPosition(World& world);

// Active enemies with life left, in the world's object order.
void FindLiveEnemies(World& world, std::vector<GenericEnemy*>& out);
// Drops those that died or have no life left.
void KeepLive(std::vector<GenericEnemy*>& enemies);
int CountLiveEnemies(World& world);
// A point of the enemy's targetable colliders: the middle across, `upShare` of the way up (0 their
// lowest point, 1 their top); without such colliders its feet raised by `fallbackHeight`.
Vec3 AimPoint(const GenericEnemy& enemy, float fallbackHeight, float upShare);
// The same from the colliders of the enemy's object tree (`colliders`, any order).
Vec3 AimPointAmong(const GenericEnemy& enemy, const std::vector<Collider*>& colliders, float fallbackHeight,
                   float upShare);

// The cover boxes ("Cover" tagged colliders) within `radius` of `around`: their centres and half sizes.
struct CoverBox {
    Vec3 center{};
    Vec3 extents{};
};
void FindCovers(World& world, Vec3 around, float radius, std::vector<CoverBox>& out);

// Whether the active UI button of that name is there and can be pressed.
bool ButtonLit(World& world, const char* name);

// The suit's action buttons on the HUD (the mission's or the arena's).
enum class HudAction { Strike, Special, Fly, Shoulder };
bool HudActionLit(World& world, HudAction action);

// The armed volumes that carry the suit on to the next war zone (the cutscene triggers), as boxes.
void FindLeadOnTriggers(World& world, std::vector<CoverBox>& out);
// The boxes of those of `triggers` that lead on at the save's current objective.
void LeadOnBoxes(const std::vector<CinematicTrigger*>& triggers, std::vector<CoverBox>& out);

// The active power-ups lying within `radius` of `around`, nearest first (with `healing`, only those that
// give life back).
void FindPowerUps(World& world, Vec3 around, float radius, std::vector<Vec3>& out, bool healing = false);

}  // namespace bulwark
