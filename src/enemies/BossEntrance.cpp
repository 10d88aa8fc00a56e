/*
 * Handles the steps bosses share, from entrance to wrecked mount. The state lives in EnemyLevel's
 * static flags, which Enter sets but never clears.
 */
#include "enemies/BossEntrance.h"

#include <string>

#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/EnemyWaves.h"
#include "enemies/GenericEnemy.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/World.h"
#include "platform/ui/RadarMarker.h"

namespace bulwark {

namespace {
// Returns a reference so that Enter can both test the flag and set it; First leaves the switch for
// the final return.
bool& SlotFlag(BossEntrance::Slot slot) {
    switch (slot) {
        case BossEntrance::Slot::Second:
            return EnemyLevel::secondBoss;
        case BossEntrance::Slot::Intermediate:
            return EnemyLevel::intermediateBoss;
        case BossEntrance::Slot::First:
            break;
    }
    return EnemyLevel::firstBoss;
}
}  // namespace

// If two First bosses enter with `first` set, only the earlier is announced; the other just raises
// the wave change. A boss without `first` leaves the slot free.
void BossEntrance::Enter(GenericEnemy& boss, bool first, Slot slot, std::string_view infoText) {
    bool& taken = SlotFlag(slot);
    if (first && !taken) {
        EnemyLevel::currentBoss = &boss;
        taken = true;
        EnemyLevel::isBossWave = true;
        EnemyWaves::TriggerInfoTextWaveEvent(std::string(infoText), true);
        // Without a HUD the boss wave still starts.
        if (EnemyHud* hud = EnemyHud::Find()) {
            hud->MissionNumber() += 1;
            hud->UpdateMissionImage();
        }
    }
    EnemyHud::TriggerWaveChangedEvent();
}

Component* BossEntrance::FindWavesController(World& world) {
    GameObject* o = world.Find("LevelController");
    // Null when the object or its EnemyWaves is missing.
    return o ? dynamic_cast<Component*>(o->GetComponent<EnemyWaves>()) : nullptr;
}

void BossEntrance::ShowOnRadar(GenericEnemy& boss) {
    if (RadarMarker* marker = boss.GetComponent<RadarMarker>()) {
        marker->showOffScreenIndicator = true;
        marker->hideInMinimap = false;
    }
}

void BossEntrance::WreckOnce(GenericEnemy& boss, WeaponProperties* mount) {
    if (!mount) return;
    Transform& t = mount->transform();
    // The count check guards GetChild(1); a mount with fewer than two children always goes on to
    // DeactivateWeapon.
    if (t.childCount() > 1 && t.GetChild(1)->gameObject().activeSelf()) return;
    boss.DeactivateWeapon(mount);
}

}  // namespace bulwark
