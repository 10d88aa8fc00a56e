/*
 * Fills the HUD's settings from JSON. LoadInGameHudDef starts with a struct holding its defaults
 * and reads the "inGame" object over it; nested structs have a ReadFields overload of their own,
 * and path grows on the way down so that a message can name the exact place. An overload first
 * hands Only its list of keys, then reads its members, and tests a value only after reading it.
 * The tests therefore see the final value, whether it came from the file or from a default, and
 * some of them compare members with each other, which makes the order of reading matter.
 */
#include "content/InGameHudDef.h"

#include <algorithm>
#include <utility>

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// Reports a value that is not strictly above the limit, so with a limit of 0 both 0 and -1 fail
// while 0.5 passes. The message prints the limit as a whole number: a limit of 0.5 would be tested
// correctly but shown as 0. The calls in this file all pass 0.
void CheckAbove(const DataReader& r, const std::string& path, const char* key, float value, float least) {
    if (value <= least)
        r.Fail(DataReader::Join(path, key),
               "expected a number above " + std::to_string(static_cast<int>(least)));
}

}  // namespace

// Resets nothing in d, so a key left out leaves the box or label that d came in with. That matters
// because the buttons of this type start with different defaults depending on the struct that
// holds them.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudPlacedButtonDef& d) {
    r.Only(j, path, {"box", "label"});
    r.Optional(j, path, "box", d.box);
    r.Optional(j, path, "label", d.label);
}

// A member added to this struct needs two entries here, its name in the list given to Only and a
// line that reads it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudObjectivesDef& d) {
    r.Only(j, path,
           {"panel", "image", "text", "toggle", "secondaryStart", "secondaryStep", "secondaryImage",
            "secondaryText", "secondaryToggle"});
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "image", d.image);
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "toggle", d.toggle);
    r.Optional(j, path, "secondaryStart", d.secondaryStart);
    r.Optional(j, path, "secondaryStep", d.secondaryStep);
    r.Optional(j, path, "secondaryImage", d.secondaryImage);
    r.Optional(j, path, "secondaryText", d.secondaryText);
    r.Optional(j, path, "secondaryToggle", d.secondaryToggle);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudExperienceDef& d) {
    r.Only(j, path, {"background", "fill", "level", "values"});
    r.Optional(j, path, "background", d.background);
    r.Optional(j, path, "fill", d.fill);
    r.Optional(j, path, "level", d.level);
    r.Optional(j, path, "values", d.values);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudBetweenWavesDef& d) {
    r.Only(j, path,
           {"panel", "title", "scoreCaption", "score", "health", "ammo", "timer", "duration", "titleFormat"});
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "scoreCaption", d.scoreCaption);
    r.Optional(j, path, "score", d.score);
    r.Optional(j, path, "health", d.health);
    r.Optional(j, path, "ammo", d.ammo);
    r.Optional(j, path, "timer", d.timer);
    r.Optional(j, path, "duration", d.duration);
    // Runs after the read, so the default of 5 is tested too when the file gives no duration.
    CheckAbove(r, path, "duration", d.duration, 0);
    r.Optional(j, path, "titleFormat", d.titleFormat);
}

// The three format strings are taken as they come: a text without {0} is not reported here, and
// would simply have no place for its number.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudPausePanelDef& d) {
    r.Only(j, path,
           {"panel", "title", "level", "points", "parts", "xpBackground", "xpFill", "resume", "restart",
            "menu", "sound", "settings", "levelFormat", "pointsFormat", "partsFormat"});
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "level", d.level);
    r.Optional(j, path, "points", d.points);
    r.Optional(j, path, "parts", d.parts);
    r.Optional(j, path, "xpBackground", d.xpBackground);
    r.Optional(j, path, "xpFill", d.xpFill);
    r.Optional(j, path, "resume", d.resume);
    r.Optional(j, path, "restart", d.restart);
    r.Optional(j, path, "menu", d.menu);
    r.Optional(j, path, "sound", d.sound);
    r.Optional(j, path, "settings", d.settings);
    r.Optional(j, path, "levelFormat", d.levelFormat);
    r.Optional(j, path, "pointsFormat", d.pointsFormat);
    r.Optional(j, path, "partsFormat", d.partsFormat);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudItemLookDef& d) {
    r.Only(j, path, {"itemType", "sprite", "color"});
    // Read with Get, not Optional, because an entry must say which kind it is for. Falling back on
    // the struct's default would quietly turn an entry without a kind into a second look for
    // SPEED.
    r.Get(j, path, "itemType", d.itemType);
    r.Optional(j, path, "sprite", d.sprite);
    r.Optional(j, path, "color", d.color);
}

// The icon is not tested here, since the list of known names belongs to the radar. The radar's
// overload tests it for its own two markers once everything is read; a marker used anywhere else
// needs a test of its own.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudMarkerDef& d) {
    r.Only(j, path, {"icon", "color", "offScreenIndicator"});
    r.Optional(j, path, "icon", d.icon);
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "offScreenIndicator", d.offScreenIndicator);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudMinimapCameraDef& d) {
    r.Only(j, path, {"enabled", "height", "background"});
    r.Optional(j, path, "enabled", d.enabled);
    r.Optional(j, path, "height", d.height);
    CheckAbove(r, path, "height", d.height, 0);
    r.Optional(j, path, "background", d.background);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudRadarDef& d) {
    r.Only(j, path,
           {"panel", "disc", "range", "blipSize", "capacity", "player", "playerSprite", "iconNames",
            "iconSprites", "indicatorMargin", "indicatorSize", "indicatorCapacity", "indicatorSprite",
            "objectiveMarker", "allyMarker", "camera"});
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "disc", d.disc);
    r.Optional(j, path, "range", d.range);
    CheckAbove(r, path, "range", d.range, 0);
    r.Optional(j, path, "blipSize", d.blipSize);
    r.Optional(j, path, "capacity", d.capacity);
    // The count is a whole number passed as a float for Range; values around the limits of 1 and
    // 1024 convert exactly, so the cast does not blur the test.
    r.Range(DataReader::Join(path, "capacity"), static_cast<float>(d.capacity), 1, 1024);
    r.Optional(j, path, "player", d.player);
    r.Optional(j, path, "playerSprite", d.playerSprite);
    r.Optional(j, path, "iconNames", d.iconNames);
    r.Optional(j, path, "iconSprites", d.iconSprites);
    // Names and pictures are paired by index, so the two lists must have the same length. A file
    // that changes only one of them is tested against the other's default: three names with the
    // four default pictures fail.
    if (d.iconNames.size() != d.iconSprites.size())
        r.Fail(DataReader::Join(path, "iconSprites"), "expected one picture per name of iconNames");
    r.Optional(j, path, "indicatorMargin", d.indicatorMargin);
    r.Optional(j, path, "indicatorSize", d.indicatorSize);
    r.Optional(j, path, "indicatorCapacity", d.indicatorCapacity);
    r.Range(DataReader::Join(path, "indicatorCapacity"), static_cast<float>(d.indicatorCapacity), 1, 1024);
    r.Optional(j, path, "indicatorSprite", d.indicatorSprite);
    r.Optional(j, path, "objectiveMarker", d.objectiveMarker);
    r.Optional(j, path, "allyMarker", d.allyMarker);
    // Has to come after iconNames and both markers are read. Default markers are tested as well: a
    // file that renames "Radar/Ally" in iconNames but leaves allyMarker alone fails at
    // allyMarker.icon. The first entry spells out std::pair so that the list's type can be
    // deduced, and the second entry takes that type.
    for (const auto& [key, marker] :
         {std::pair{"objectiveMarker", &d.objectiveMarker}, {"allyMarker", &d.allyMarker}})
        if (std::find(d.iconNames.begin(), d.iconNames.end(), marker->icon) == d.iconNames.end())
            r.Fail(DataReader::Join(DataReader::Join(path, key), "icon"), "expected one of iconNames");
    r.Optional(j, path, "camera", d.camera);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, InGameHudDef& d) {
    r.Only(j, path,
           {"radar",
            "mission",
            "missionFormat",
            "objectives",
            "defendTimer",
            "defendTimerText",
            "info",
            "experience",
            "primaryAmmo",
            "secondaryAmmo",
            "secondaryMaxAmmo",
            "pause",
            "secondary",
            "inventoryPanel",
            "inventoryFocus",
            "slotSpacing",
            "slot",
            "slotCount",
            "slotCharge",
            "itemLooks",
            "leftArrow",
            "rightArrow",
            "getBackToFight",
            "getBackToFightText",
            "betweenWaves",
            "pausePanel",
            "shortCoolDown",
            "longCoolDown"});
    r.Optional(j, path, "radar", d.radar);
    r.Optional(j, path, "mission", d.mission);
    r.Optional(j, path, "missionFormat", d.missionFormat);
    r.Optional(j, path, "objectives", d.objectives);
    r.Optional(j, path, "defendTimer", d.defendTimer);
    r.Optional(j, path, "defendTimerText", d.defendTimerText);
    r.Optional(j, path, "info", d.info);
    r.Optional(j, path, "experience", d.experience);
    r.Optional(j, path, "primaryAmmo", d.primaryAmmo);
    r.Optional(j, path, "primaryReload", d.primaryReload);
    r.Optional(j, path, "secondaryAmmo", d.secondaryAmmo);
    r.Optional(j, path, "secondaryMaxAmmo", d.secondaryMaxAmmo);
    r.Optional(j, path, "pause", d.pause);
    r.Optional(j, path, "secondary", d.secondary);
    r.Optional(j, path, "inventoryPanel", d.inventoryPanel);
    r.Optional(j, path, "inventoryFocus", d.inventoryFocus);
    r.Optional(j, path, "slotSpacing", d.slotSpacing);
    CheckAbove(r, path, "slotSpacing", d.slotSpacing, 0);
    r.Optional(j, path, "slot", d.slot);
    r.Optional(j, path, "slotCount", d.slotCount);
    r.Optional(j, path, "slotCharge", d.slotCharge);
    r.Optional(j, path, "itemLooks", d.itemLooks);
    // Compares each pair of entries once, starting b after a so that no entry meets itself. The
    // later one of a matching pair is named: if entries 0 and 2 are both SPEED, the message points
    // to itemLooks[2].itemType. An empty list or a single entry passes, so a kind may be left
    // without a look.
    for (size_t a = 0; a < d.itemLooks.size(); ++a)
        for (size_t b = a + 1; b < d.itemLooks.size(); ++b)
            if (d.itemLooks[a].itemType == d.itemLooks[b].itemType)
                r.Fail(DataReader::Join(path, "itemLooks") + "[" + std::to_string(b) + "].itemType",
                       "expected each item kind once");
    r.Optional(j, path, "leftArrow", d.leftArrow);
    r.Optional(j, path, "rightArrow", d.rightArrow);
    r.Optional(j, path, "getBackToFight", d.getBackToFight);
    r.Optional(j, path, "getBackToFightText", d.getBackToFightText);
    r.Optional(j, path, "betweenWaves", d.betweenWaves);
    r.Optional(j, path, "pausePanel", d.pausePanel);
    r.Optional(j, path, "shortCoolDown", d.shortCoolDown);
    // Zero is refused as well, so a cool-down cannot be switched off by setting it to 0. Nothing
    // requires the short one to be less than the long one.
    CheckAbove(r, path, "shortCoolDown", d.shortCoolDown, 0);
    r.Optional(j, path, "longCoolDown", d.longCoolDown);
    CheckAbove(r, path, "longCoolDown", d.longCoolDown, 0);
}

// Reads the file again on each call and returns a fresh struct by value, so a later change to the
// file does not reach a struct already handed out. Only the "inGame" key is looked up here,
// leaving the rest of the document to other readers. Errors are not caught, so the caller gets
// either a complete struct or the exception.
InGameHudDef LoadInGameHudDef() {
    const std::string file = ContentFolder::File("hud.json");
    const Json doc = DataReader::LoadFile(file);
    InGameHudDef def;
    DataReader(file).Optional(doc, "", "inGame", def);
    return def;
}

}  // namespace bulwark
