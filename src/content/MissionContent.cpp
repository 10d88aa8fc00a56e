/*
 * Fills the mission tuning and its item data from JSON, checking ranges as it goes. A load starts
 * from a default tuning, picks the file and lets the reader call back into the field readers here;
 * registering then replaces the live tuning with the result.
 */
#include "content/MissionContent.h"

#include "shell/ContentFolder.h"

namespace bulwark {

// Only the item type is required; the other fields keep the values already in `d` when left out.
// The percentage is checked either way, so a default has to lie within 0 to 100 too.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                InventoryItemData& d) {
    r.Only(j, path, {"itemType", "isStackable", "amount", "percentage"});
    r.Get(j, path, "itemType", d.itemType);
    r.Optional(j, path, "isStackable", d.isStackable);
    r.Optional(j, path, "amount", d.amount);
    r.Optional(j, path, "percentage", d.percentage);
    r.Range(DataReader::Join(path, "percentage"), static_cast<float>(d.percentage), 0, 100);
}

// Each field is read with `Get`, so the file has to state them all. A new field needs its key in
// the allowed list as well as a read below, or the reader refuses the file.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MissionTuning& d) {
    r.Only(j, path,
           {"levelCompleteDelay",
            "powerUpDropPause",
            "powerUpDropHeight",
            "winParts",
            "defendTimerStep",
            "openingStepSeconds",
            "arrivalDelaySeconds",
            "spawnPointRestSeconds",
            "healthPercent",
            "smallHealthPercent",
            "maxSpecialCount",
            "partsMin",
            "partsMax",
            "pickupRemovalDelay",
            "nextLevelDelay",
            "zoneEnemyTarget",
            "speedItem",
            "damageItem",
            "specialItem",
            "cinematicBlend",
            "cutsceneLandingDistance",
            "cutsceneThrusterDelay",
            "cutsceneDestinationDelay",
            "cutsceneTriggerReenableDelay"});
    // Reads a required duration and limits it to 0 to 600 seconds. The value is stored before it
    // is checked, so `d` may be partly filled when a check fails.
    const auto seconds = [&](const char* key, float& out) {
        r.Get(j, path, key, out);
        r.Range(DataReader::Join(path, key), out, 0, 600);
    };
    seconds("levelCompleteDelay", d.levelCompleteDelay);
    seconds("powerUpDropPause", d.powerUpDropPause);
    r.Get(j, path, "powerUpDropHeight", d.powerUpDropHeight);
    r.Get(j, path, "winParts", d.winParts);
    r.Range(DataReader::Join(path, "winParts"), static_cast<float>(d.winParts), 0, 1000);
    seconds("defendTimerStep", d.defendTimerStep);
    // A tighter check on top of the general one: a step of 0 passes the helper's range but is
    // refused here, as is one of 90.
    r.Range(DataReader::Join(path, "defendTimerStep"), d.defendTimerStep, 0.01f, 60);
    seconds("openingStepSeconds", d.openingStepSeconds);
    seconds("arrivalDelaySeconds", d.arrivalDelaySeconds);
    seconds("spawnPointRestSeconds", d.spawnPointRestSeconds);
    r.Get(j, path, "healthPercent", d.healthPercent);
    r.Range(DataReader::Join(path, "healthPercent"), d.healthPercent, 0, 100);
    r.Get(j, path, "smallHealthPercent", d.smallHealthPercent);
    r.Range(DataReader::Join(path, "smallHealthPercent"), d.smallHealthPercent, 0, 100);
    r.Get(j, path, "maxSpecialCount", d.maxSpecialCount);
    r.Get(j, path, "partsMin", d.partsMin);
    r.Get(j, path, "partsMax", d.partsMax);
    // Equal bounds are allowed and give a fixed count: 3 and 3 pass, while a minimum of 3 with a
    // maximum of 2 fails. Both values must be read before this comparison.
    if (d.partsMax < d.partsMin) r.Fail(DataReader::Join(path, "partsMax"), "expected at least partsMin");
    seconds("pickupRemovalDelay", d.pickupRemovalDelay);
    seconds("nextLevelDelay", d.nextLevelDelay);
    r.Get(j, path, "zoneEnemyTarget", d.zoneEnemyTarget);
    r.Get(j, path, "speedItem", d.speedItem);
    r.Get(j, path, "damageItem", d.damageItem);
    r.Get(j, path, "specialItem", d.specialItem);
    r.Get(j, path, "cinematicBlend", d.cinematicBlend);
    r.Range(DataReader::Join(path, "cinematicBlend"), d.cinematicBlend, 0, 1);
    r.Get(j, path, "cutsceneLandingDistance", d.cutsceneLandingDistance);
    seconds("cutsceneThrusterDelay", d.cutsceneThrusterDelay);
    seconds("cutsceneDestinationDelay", d.cutsceneDestinationDelay);
    seconds("cutsceneTriggerReenableDelay", d.cutsceneTriggerReenableDelay);
}

MissionTuning LoadMissionTuning(const std::string& path) {
    // An empty path selects the file in the content folder. The chosen name also goes to the
    // reader, which uses it in its errors.
    const std::string file = path.empty() ? ContentFolder::File("mission.json") : path;
    MissionTuning d;
    DataReader(file).Read(DataReader::LoadFile(file), "", d);
    return d;
}

void RegisterMissionContent() {
    // The assignment happens only after the whole file has been read and checked, so a load that
    // throws leaves the live tuning as it was.
    MissionTuning::Current() = LoadMissionTuning();
}

}  // namespace bulwark
