#pragma once
// The mission loop's designer values (content/mission.json): delays of the level controller and the
// spawner, the win reward, the pickups' effects and the zone move's kill target. Zero until the content
// is read, so nothing here is a tuning written in code.

#include <string>

#include "player/SuitInventory.h"

namespace bulwark {

struct MissionTuning {
    // Level controller.
    float levelCompleteDelay = 0;  // seconds from the last objective to the win
    float powerUpDropPause = 0;    // seconds between two drops of one enemy
    float powerUpDropHeight = 0;   // units above the dying enemy
    int winParts = 0;              // parts tally added by a win
    float defendTimerStep = 0;     // seconds per defend timer tick
    // Spawner.
    float openingStepSeconds = 0;     // each of the two pauses of the opening
    float arrivalDelaySeconds = 0;    // from the point's particles to the enemy's activation
    float spawnPointRestSeconds = 0;  // a spawn point's rest after each use
    // Contacts.
    float healthPercent = 0;       // "PowerUpHealth": share of the full life restored
    float smallHealthPercent = 0;  // "PowerUpSmallHealth"
    int maxSpecialCount = 0;       // "PowerUpBigAmmo" raises specialCount up to this
    int partsMin = 0;              // "PowerUpParts": random parts, inclusive bounds
    int partsMax = 0;
    float pickupRemovalDelay = 0;  // seconds from a pickup's touch to its return to the pool
    float nextLevelDelay = 0;      // seconds from a zone's cover arrow to the move
    // What the speed, damage and special pickups put into the suit's inventory.
    InventoryItemData speedItem;
    InventoryItemData damageItem;
    InventoryItemData specialItem;
    int zoneEnemyTarget = 0;  // enemies announced for a new war zone
    // Scripted elements.
    float cinematicBlend = 0;  // colour grading blend while the cutscene runs
    float cutsceneLandingDistance = 0;
    float cutsceneThrusterDelay = 0;
    float cutsceneDestinationDelay = 0;
    float cutsceneTriggerReenableDelay = 0;

    // The live values (read once by the content at start-up; tests may set their own).
    static MissionTuning& Current();
};

}  // namespace bulwark
