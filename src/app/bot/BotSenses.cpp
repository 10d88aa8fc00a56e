/*
 * Answers the bot's questions about the world by searching its objects on each call; nothing is
 * remembered between calls. The Find functions clear the caller's vector before filling it, so one
 * vector can serve look after look. KeepLive, AimPointAmong and LeadOnBoxes hold the actual rules
 * and work on lists the caller already has, while FindLiveEnemies, AimPoint and FindLeadOnTriggers
 * gather such a list from the world first and pass it on.
 */
#include "app/bot/BotSenses.h"

#include <algorithm>

#include "enemies/GenericEnemy.h"
#include "mission/CinematicTrigger.h"
#include "mission/PowerUpScript.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "player/MissionHud.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

PlayerControllerNew* FindSuit(World& world) {
    GameObject* o = world.FindWithTag(kSuitTag);
    return o ? o->GetComponent<PlayerControllerNew>() : nullptr;
}

bool HasSuit(World& world) {
    return FindSuit(world) != nullptr;
}

// Gives the origin when there is no suit, which looks like a real place, so callers that care must
// check for the suit as well.
Vec3 SuitPosition(World& world) {
    const PlayerControllerNew* suit = FindSuit(world);
    return suit ? suit->transform().position() : Vec3{};
}

void FindLiveEnemies(World& world, std::vector<GenericEnemy*>& out) {
    out.clear();
    world.FindObjectsOfType(out);
    KeepLive(out);
}

void KeepLive(std::vector<GenericEnemy*>& enemies) {
    // Either sign is enough to drop an enemy: the death flag, or life at zero or below.
    std::erase_if(enemies, [](const GenericEnemy* e) { return e->death || e->enemyLife <= 0; });
}

int CountLiveEnemies(World& world) {
    std::vector<GenericEnemy*> live;
    FindLiveEnemies(world, live);
    return static_cast<int>(live.size());
}

Vec3 AimPoint(const GenericEnemy& enemy, float fallbackHeight, float upShare) {
    return AimPointAmong(enemy, enemy.gameObject().GetComponentsInChildren<Collider>(), fallbackHeight,
                         upShare);
}

Vec3 AimPointAmong(const GenericEnemy& enemy, const std::vector<Collider*>& colliders, float fallbackHeight,
                   float upShare) {
    bool any = false;
    Vec3 lo{}, hi{};
    // A union of boxes: the order the colliders come in does not change it.
    for (const Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        const GameObject& o = c->gameObject();
        // Colliders under the enemy with other tags do not widen the box, so they cannot pull the
        // aim point away from the targetable parts.
        if (!o.CompareTag("Enemy") && !o.CompareTag("EnemyTop")) continue;
        const Bounds b = c->bounds();
        // The first box sets both corners. Starting from the zero vectors instead would stretch
        // the union to the world's origin.
        if (!any) {
            lo = b.min();
            hi = b.max();
            any = true;
            continue;
        }
        const Vec3 bl = b.min(), bh = b.max();
        lo = {std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)};
        hi = {std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z)};
    }
    // With the lowest point at 1, the top at 3 and an upShare of 0.75, the aim height is 1 + 2 *
    // 0.75 = 2.5.
    if (any) return {(lo.x + hi.x) * 0.5f, lo.y + (hi.y - lo.y) * upShare, (lo.z + hi.z) * 0.5f};
    return enemy.transform().position() + Vec3{0, fallbackHeight, 0};
}

void FindCovers(World& world, Vec3 around, float radius, std::vector<CoverBox>& out) {
    out.clear();
    for (GameObject* o : world.FindObjectsWithTag("Cover")) {
        const Collider* c = o->GetComponent<Collider>();
        if (!c) continue;
        const Bounds b = c->bounds();
        const Vec3 d = b.center - around;
        // The distance runs to the box's centre, not its edge: a long cover whose near end is
        // within the radius is left out when its centre lies beyond it.
        if (Vec3{d.x, 0, d.z}.Length() > radius) continue;
        out.push_back({b.center, b.extents});
    }
}

bool ButtonLit(World& world, const char* name) {
    GameObject* o = world.Find(name);
    const ui::Button* b = o ? o->GetComponent<ui::Button>() : nullptr;
    return b && b->isActiveAndEnabled() && b->IsInteractable();
}

bool HudActionLit(World& world, HudAction action) {
    const ui::Button* b = nullptr;
    if (const MissionHud* hud = MissionHud::Find()) {
        b = action == HudAction::Strike    ? hud->UltimateButton()
            : action == HudAction::Special ? hud->SpecialButton()
            : action == HudAction::Fly     ? hud->FlyButton()
                                           : hud->SecondaryButton();
        // Once a mission HUD is found its answer is final, even when it has no such button. The
        // lookup by name below serves scenes without that HUD.
        return b && b->isActiveAndEnabled() && b->IsInteractable();
    }
    return ButtonLit(world, action == HudAction::Strike    ? "UltimateButton"
                            : action == HudAction::Special ? "SpecialButton"
                            : action == HudAction::Fly     ? "FlyButton"
                                                           : "SecondaryButton");
}

void FindLeadOnTriggers(World& world, std::vector<CoverBox>& out) {
    LeadOnBoxes(world.FindObjectsOfType<CinematicTrigger>(), out);
}

void LeadOnBoxes(const std::vector<CinematicTrigger*>& triggers, std::vector<CoverBox>& out) {
    out.clear();
    GameController* gc = GameController::current.Get();
    const GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    // Without a controller or status the objective counts as 0, so volumes that start at a later
    // objective stay out.
    const int objective = status ? status->gameSaves.currentObjective : 0;
    for (const CinematicTrigger* t : triggers) {
        // A volume outside its objectives lets the suit walk through: it leads nowhere then.
        if (t->fromObjective > objective || (t->untilObjective >= 0 && objective > t->untilObjective))
            continue;
        if (const Collider* c = t->GetComponent<Collider>()) {
            const Bounds b = c->bounds();
            out.push_back({b.center, b.extents});
        }
    }
}

void FindPowerUps(World& world, Vec3 around, float radius, std::vector<Vec3>& out, bool healing) {
    out.clear();
    for (const PowerUpScript* p : world.FindObjectsOfType<PowerUpScript>()) {
        if (!p->gameObject().activeInHierarchy()) continue;
        if (healing && p->powerUpType != PowerUps::Health && p->powerUpType != PowerUps::SmallHealth)
            continue;
        const Vec3 at = p->transform().position();
        const Vec3 d = at - around;
        // The radius ignores height but the sort below counts it: a power-up 3 across and 4 up
        // passes a radius of 4, yet is ordered as 5 away.
        if (Vec3{d.x, 0, d.z}.Length() <= radius) out.push_back(at);
    }
    std::sort(out.begin(), out.end(),
              [&](Vec3 a, Vec3 b) { return Vec3::Distance(a, around) < Vec3::Distance(b, around); });
}

}  // namespace bulwark
