/*
 * Turns a text list into squad entries, takes those enemies from the pool, sets them out in rings
 * and levels them, then tallies deaths from class-wide events. Start reads entries, spot and
 * spacing once, so they must be filled in before it runs. The handlers added in Awake are removed
 * in OnDestroy, so no event reaches a destroyed squad.
 */
#include "enemies/EnemySquad.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "enemies/GenericEnemy.h"
#include "platform/core/World.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/PoolingController.h"

namespace bulwark {

void EnemySquad::Awake() {
    EnemyTarget::onEnemyDeath.Add(this, &EnemySquad::EnemyDied);
    PlayerControllerNew::onPlayerDeath.Add(this, &EnemySquad::SuitDied);
}

void EnemySquad::OnDestroy() {
    EnemyTarget::onEnemyDeath.Remove(this, &EnemySquad::EnemyDied);
    PlayerControllerNew::onPlayerDeath.Remove(this, &EnemySquad::SuitDied);
}

void EnemySquad::Start() {
    PoolingController* pool = PoolingController::current.Get();
    int total = 0;
    // Counts the enemies asked for, not those received: one the pool cannot give leaves a gap in
    // its ring.
    for (const Entry& e : entries)
        total += e.count;
    int index = 0;
    for (const Entry& e : entries)
        for (int c = 0; c < e.count; ++c, ++index) {
            GameObject* o = pool ? pool->GetEnemy(e.type) : nullptr;
            GenericEnemy* enemy = o ? o->GetComponent<GenericEnemy>() : nullptr;
            if (!enemy) {
                ++missing;
                continue;
            }
            // Rings of eight, each further out.
            const int ring = index / 8;
            // The last ring spreads what is left evenly. Of ten enemies, eight stand 45 degrees
            // apart and the other two 180 degrees apart in the second ring.
            const int inRing = std::min(8, total - ring * 8);
            const float a =
                2.0f * kPi * static_cast<float>(index % 8) / static_cast<float>(std::max(1, inRing));
            // A lone enemy stands on the spot itself; otherwise the first ring lies at spacing and
            // the second at twice that.
            const float r = spacing * static_cast<float>(ring + (total > 1 ? 1 : 0));
            o->transform().SetPosition(spot + Vec3{std::sin(a) * r, 0, std::cos(a) * r});
            o->transform().SetEulerAngles({0, 180, 0});
            o->SetActive(true);
            // Without this the enemy would wait for its target to come within startleDistance
            // before acting.
            enemy->preSpawned = false;
            // SetTheEnemy scales values recorded in GenericEnemy::Awake, which must have run by
            // now.
            enemy->SetTheEnemy(e.level);
            ++spawned;
        }
}

void EnemySquad::EnemyDied(EnemyTarget* enemy) {
    // Counts the death of any GenericEnemy, whether or not this squad placed it.
    if (enemy && dynamic_cast<GenericEnemy*>(enemy)) ++kills;
}

void EnemySquad::SuitDied() {
    ++suitDeaths;
}

float EnemySquad::SuitLife() const {
    GameObject* o = world().FindWithTag("Player");
    const PlayerControllerNew* p = o ? o->GetComponent<PlayerControllerNew>() : nullptr;
    return p ? p->playerFightingProperties.life : 0.0f;
}

// "walker" alone keeps level 1 and count 1. On failure `out` can still hold the entries before the
// bad one.
bool EnemySquad::Parse(const std::string& spec, const Resolver& resolve, std::vector<Entry>& out,
                       std::string& error) {
    out.clear();
    std::stringstream list(spec);
    std::string item;
    auto number = [](const std::string& s, int lo, int hi, int& v) {
        // Six digits at most keep atoi from overflowing; signs and spaces are refused by the digit
        // check.
        if (s.empty() || s.size() > 6) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        v = std::atoi(s.c_str());
        return v >= lo && v <= hi;
    };
    // A trailing comma adds no item, but an empty item between two commas goes to `resolve` as an
    // empty name.
    while (std::getline(list, item, ',')) {
        const size_t colon = item.find(':');
        const std::string name = item.substr(0, colon);
        Entry e;
        if (colon != std::string::npos) {
            const std::string rest = item.substr(colon + 1);
            const size_t x = rest.find('x');
            if (!number(rest.substr(0, x), 1, 5, e.level) ||
                (x != std::string::npos && !number(rest.substr(x + 1), 1, 1000, e.count))) {
                error =
                    "'" + item +
                    "': expected NAME[:LEVEL[xCOUNT]] with a level from 1 to 5 and a count from 1 to 1000";
                return false;
            }
        }
        const std::optional<EnemyType> type = resolve(name);
        if (!type) {
            error = "'" + item + "': there is no enemy template named '" + name + "'";
            return false;
        }
        e.type = *type;
        out.push_back(e);
    }
    if (out.empty()) {
        error = "expected at least one enemy";
        return false;
    }
    return true;
}

}  // namespace bulwark
