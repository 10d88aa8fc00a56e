/*
 * Turns two JSON documents into plain definition structs: the progression screens' settings and
 * the menu stage's layout. Each Load function starts from a default-built struct and hands it,
 * with the parsed file, to a DataReader, which fills it through the ReadFields overloads. Those
 * share one pattern: name the accepted keys first, then copy values key by key, with range checks
 * on some. Nested rectangles, poses and volumes have overloads of their own. No state is kept
 * between calls, so each load reads its file afresh.
 */
#include "content/ProgressDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

// Both keys may be left out, and the value already in d then stays. A layout can thus move a panel
// without restating its size.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, RectDef& d) {
    r.Only(j, path, {"position", "size"});
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "size", d.size);
}

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                UpgradeScreenDef& d) {
    // Every key read below has to be in this list as well. A new field needs three things: a
    // member with its default, its name here and a read below.
    r.Only(j, path,
           {"timeForTween",
            "selectDelay",
            "maxLatchTime",
            "coolDownTime",
            "slideOut",
            "bottomSlideOut",
            "hintSuit",
            "lockedAlpha",
            "laserSuit",
            "laserDisplayScale",
            "secondSkinLevel",
            "overlaySkins",
            "privacyAddress",
            "equip",
            "build",
            "max",
            "upgrade",
            "shopUnlock",
            "shopEquip",
            "lockedSuit",
            "skinLevel",
            "lockedMission",
            "firstSkin",
            "missionLineHeight",
            "primaryNames",
            "shopNames",
            "bottomLabels",
            "levelText",
            "levelMaxText",
            "fontSize",
            "titleSize",
            "rowHeight",
            "buttonSize",
            "panel",
            "button",
            "text",
            "bar",
            "marker",
            "highlight",
            "locked",
            "map",
            "mapSprite",
            "mapOrigin",
            "mapScale",
            "bottomMenu",
            "sidePanel",
            "skinsPanel",
            "leftButton",
            "rightButton",
            "overlayLeft",
            "overlayRight",
            "mapView"});
    // Shared by the four timings. The range is checked only when the key was given, so a default
    // is not tested, and Join gives the check the key's full path. With 0 to 10 as limits, 0.2
    // passes and 12 does not.
    const auto seconds = [&](const char* key, float& v) {
        if (r.Optional(j, path, key, v)) r.Range(DataReader::Join(path, key), v, 0, 10);
    };
    seconds("timeForTween", d.timeForTween);
    seconds("selectDelay", d.selectDelay);
    seconds("maxLatchTime", d.maxLatchTime);
    seconds("coolDownTime", d.coolDownTime);
    r.Optional(j, path, "slideOut", d.slideOut);
    r.Optional(j, path, "bottomSlideOut", d.bottomSlideOut);
    r.Optional(j, path, "hintSuit", d.hintSuit);
    // A fraction from 0 to 1, checked only if the file gives it.
    if (r.Optional(j, path, "lockedAlpha", d.lockedAlpha))
        r.Range(DataReader::Join(path, "lockedAlpha"), d.lockedAlpha, 0, 1);
    r.Optional(j, path, "laserSuit", d.laserSuit);
    // The lower limit sits just above zero, so neither zero nor a negative scale is accepted.
    if (r.Optional(j, path, "laserDisplayScale", d.laserDisplayScale))
        r.Range(DataReader::Join(path, "laserDisplayScale"), d.laserDisplayScale, 0.001f, 1000);
    r.Optional(j, path, "secondSkinLevel", d.secondSkinLevel);
    r.Optional(j, path, "overlaySkins", d.overlaySkins);
    if (r.Optional(j, path, "privacyAddress", d.privacyAddress) && d.privacyAddress.rfind("https://", 0) != 0)
        r.Fail(DataReader::Join(path, "privacyAddress"), "expected an https address");
    r.Optional(j, path, "equip", d.equip);
    r.Optional(j, path, "build", d.build);
    r.Optional(j, path, "max", d.max);
    r.Optional(j, path, "upgrade", d.upgrade);
    r.Optional(j, path, "shopUnlock", d.shopUnlock);
    r.Optional(j, path, "shopEquip", d.shopEquip);
    r.Optional(j, path, "lockedSuit", d.lockedSuit);
    r.Optional(j, path, "skinLevel", d.skinLevel);
    r.Optional(j, path, "lockedMission", d.lockedMission);
    r.Optional(j, path, "firstSkin", d.firstSkin);
    if (r.Optional(j, path, "missionLineHeight", d.missionLineHeight))
        r.Range(DataReader::Join(path, "missionLineHeight"), d.missionLineHeight, 4, 100);
    // These three lists are empty by default and their lengths are not checked here, so code that
    // indexes them must not assume an entry for each button or weapon.
    r.Optional(j, path, "primaryNames", d.primaryNames);
    r.Optional(j, path, "shopNames", d.shopNames);
    r.Optional(j, path, "bottomLabels", d.bottomLabels);
    r.Optional(j, path, "levelText", d.levelText);
    r.Optional(j, path, "levelMaxText", d.levelMaxText);
    r.Optional(j, path, "fontSize", d.fontSize);
    r.Optional(j, path, "titleSize", d.titleSize);
    r.Optional(j, path, "rowHeight", d.rowHeight);
    r.Optional(j, path, "buttonSize", d.buttonSize);
    r.Optional(j, path, "panel", d.panel);
    r.Optional(j, path, "button", d.button);
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "bar", d.bar);
    r.Optional(j, path, "marker", d.marker);
    r.Optional(j, path, "highlight", d.highlight);
    r.Optional(j, path, "locked", d.locked);
    r.Optional(j, path, "map", d.map);
    r.Optional(j, path, "mapSprite", d.mapSprite);
    r.Optional(j, path, "mapOrigin", d.mapOrigin);
    r.Optional(j, path, "mapScale", d.mapScale);
    r.Optional(j, path, "bottomMenu", d.bottomMenu);
    r.Optional(j, path, "sidePanel", d.sidePanel);
    r.Optional(j, path, "skinsPanel", d.skinsPanel);
    r.Optional(j, path, "leftButton", d.leftButton);
    r.Optional(j, path, "rightButton", d.rightButton);
    r.Optional(j, path, "overlayLeft", d.overlayLeft);
    r.Optional(j, path, "overlayRight", d.overlayRight);
    r.Optional(j, path, "mapView", d.mapView);
}

// The same file name goes to the reader and to LoadFile. The empty path marks the document's root,
// from which the paths of nested keys are built.
UpgradeScreenDef LoadUpgradeScreenDef() {
    const std::string file = ContentFolder::File("menus/upgrade.json");
    UpgradeScreenDef d;
    DataReader(file).Read(DataReader::LoadFile(file), "", d);
    return d;
}

}  // namespace bulwark

namespace bulwark {

// Only the position is required. The yaw is read even when lookAt is present, but it turns the
// spot only when looks is false.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PoseDef& d) {
    r.Only(j, path, {"position", "lookAt", "yaw"});
    r.Get(j, path, "position", d.position);
    // Assigned on every read, not just set to true, so a pose without lookAt ends with looks false
    // whatever d held before. This tells a missing lookAt from one given as the origin.
    d.looks = r.Optional(j, path, "lookAt", d.lookAt);
    r.Optional(j, path, "yaw", d.yaw);
}

// Both keys are required, so the struct's unit size never stands in for a size missing from the
// file.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, VolumeDef& d) {
    r.Only(j, path, {"position", "size"});
    r.Get(j, path, "position", d.position);
    r.Get(j, path, "size", d.size);
}

// Get is used where the struct has no meaningful default, such as showcase centres, materials,
// zones and cameras. Optional is used for sizes, offsets and timings that have one, and for
// weaponTargets, which may stay empty.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MenuStageDef& d) {
    r.Only(j, path, {"showcases",           "pedestal",      "glass",           "trigger",
                     "triggerOffset",       "lockSize",      "lockOffset",      "suitYaw",
                     "pedestalMaterial",    "lockedGlass",   "unlockedGlass",   "lockMaterial",
                     "arrowMaterial",       "startZone",     "autoStart",       "coverArrow",
                     "dummySpawn",          "playerCam",     "equipmentCamera", "characterCameraOffset",
                     "characterLookOffset", "weaponTargets", "weaponTarget",    "overlaySpawn",
                     "overlayCamera",       "timeForTween",  "timeForRotation", "easeType"});
    r.Get(j, path, "showcases", d.showcases);
    r.Optional(j, path, "pedestal", d.pedestal);
    r.Optional(j, path, "glass", d.glass);
    r.Optional(j, path, "trigger", d.trigger);
    r.Optional(j, path, "triggerOffset", d.triggerOffset);
    r.Optional(j, path, "lockSize", d.lockSize);
    r.Optional(j, path, "lockOffset", d.lockOffset);
    r.Optional(j, path, "suitYaw", d.suitYaw);
    r.Get(j, path, "pedestalMaterial", d.pedestalMaterial);
    r.Get(j, path, "lockedGlass", d.lockedGlass);
    r.Get(j, path, "unlockedGlass", d.unlockedGlass);
    r.Get(j, path, "lockMaterial", d.lockMaterial);
    r.Get(j, path, "arrowMaterial", d.arrowMaterial);
    r.Get(j, path, "startZone", d.startZone);
    r.Get(j, path, "autoStart", d.autoStart);
    r.Get(j, path, "coverArrow", d.coverArrow);
    r.Get(j, path, "dummySpawn", d.dummySpawn);
    r.Get(j, path, "playerCam", d.playerCam);
    r.Get(j, path, "equipmentCamera", d.equipmentCamera);
    r.Optional(j, path, "characterCameraOffset", d.characterCameraOffset);
    r.Optional(j, path, "characterLookOffset", d.characterLookOffset);
    r.Optional(j, path, "weaponTargets", d.weaponTargets);
    r.Get(j, path, "weaponTarget", d.weaponTarget);
    r.Get(j, path, "overlaySpawn", d.overlaySpawn);
    r.Get(j, path, "overlayCamera", d.overlayCamera);
    // The same 0 to 10 second check as for the upgrade screen, again made only on values the file
    // states.
    const auto seconds = [&](const char* key, float& v) {
        if (r.Optional(j, path, key, v)) r.Range(DataReader::Join(path, key), v, 0, 10);
    };
    seconds("timeForTween", d.timeForTween);
    seconds("timeForRotation", d.timeForRotation);
    // The easing number is an integer, cast because Range is given a float. Every whole number
    // from 0 to 31 converts exactly, so the limits are not blurred.
    if (r.Optional(j, path, "easeType", d.easeType))
        r.Range(DataReader::Join(path, "easeType"), static_cast<float>(d.easeType), 0, 31);
}

// Works like LoadUpgradeScreenDef, but this file has required keys, so an empty object is not
// enough here.
MenuStageDef LoadMenuStageDef() {
    const std::string file = ContentFolder::File("menu_stage.json");
    MenuStageDef d;
    DataReader(file).Read(DataReader::LoadFile(file), "", d);
    return d;
}

}  // namespace bulwark
