/*
 * Turns the JSON of hud.json into a HudDef by laying the file's values over the defaults already
 * in the struct. LoadHudDef starts the read at the root. The HudDef reader then hands each section
 * to the ReadFields overload for its type, and those hand on nested images, texts, sprites and
 * buttons in the same way. Each overload first names the keys it accepts, then fills the fields
 * whose keys are present. The path grows along the way, so a failed check can name the exact place
 * in the file.
 */
#include "content/HudDef.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// A key by its name ("e", "left shift", "F").
void ReadKey(const DataReader& r, const Json& obj, const std::string& path, const char* key, KeyCode& out) {
    // An absent key returns before `out` is touched, so the default binding stays. A name that
    // maps to KeyCode::None is refused, which means a file can change a binding but cannot clear
    // it.
    std::string name;
    if (!r.Optional(obj, path, key, name)) return;
    const KeyCode code = KeyCodeFromName(name);
    if (code == KeyCode::None)
        r.Fail(DataReader::Join(path, key), "expected the name of a key, got \"" + name + "\"");
    out = code;
}

// Zero fails as well as negatives. The check looks at the field after the optional read, so it
// covers the default too when the file is silent.
void CheckPositive(const DataReader& r, const std::string& path, const char* key, float value) {
    if (value <= 0) r.Fail(DataReader::Join(path, key), "expected a number above 0");
}

}  // namespace

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudImageDef& d) {
    // The key list and the reads below must stay in step: a new field needs its key in both, or a
    // file that uses it is refused. Absent keys leave `d` as the caller set it up, which matters
    // because defaults differ by use: the life bar's fill starts at 312 by 26, not at this type's
    // own 100 by 100.
    r.Only(j, path, {"anchor", "size", "position", "color"});
    r.Optional(j, path, "anchor", d.anchor);
    r.Optional(j, path, "size", d.size);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudTextDef& d) {
    r.Only(j, path, {"text", "fontSize", "anchor", "box", "position", "color", "alignment"});
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "fontSize", d.fontSize);
    if (d.fontSize <= 0) r.Fail(DataReader::Join(path, "fontSize"), "expected a size above 0");
    r.Optional(j, path, "anchor", d.anchor);
    r.Optional(j, path, "box", d.box);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
    // Choice yields the position of the name in this list and the cast takes it as the enum value,
    // so the list must keep the order of ui::TextAnchor. "MiddleRight" is the sixth name and
    // becomes 5.
    if (auto it = j.find("alignment"); it != j.end())
        d.alignment = static_cast<ui::TextAnchor>(
            r.Choice(*it, DataReader::Join(path, "alignment"),
                     {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                      "LowerLeft", "LowerCenter", "LowerRight"}));
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudSpriteDef& d) {
    r.Only(j, path,
           {"size", "ringInner", "ringOuter", "soft", "tickWidth", "tickFrom", "tickTo", "dot", "crossWidth",
            "crossFrom", "crossTo", "triangle"});
    r.Optional(j, path, "size", d.size);
    // Both ends are allowed: 1 and 1024 pass, 0 and 1025 fail.
    if (d.size <= 0 || d.size > 1024)
        r.Fail(DataReader::Join(path, "size"), "expected a size from 1 to 1024");
    // The radii carry no range check because values outside 0..1 have a use. The default knob has
    // an inner radius of -1, and since no point lies at a negative distance from the centre, its
    // ring has no hole and draws as a disc out to 0.95.
    r.Optional(j, path, "ringInner", d.ringInner);
    r.Optional(j, path, "ringOuter", d.ringOuter);
    r.Optional(j, path, "soft", d.soft);
    CheckPositive(r, path, "soft", d.soft);
    r.Optional(j, path, "tickWidth", d.tickWidth);
    r.Optional(j, path, "tickFrom", d.tickFrom);
    r.Optional(j, path, "tickTo", d.tickTo);
    r.Optional(j, path, "dot", d.dot);
    r.Optional(j, path, "crossWidth", d.crossWidth);
    r.Optional(j, path, "crossFrom", d.crossFrom);
    r.Optional(j, path, "crossTo", d.crossTo);
    r.Optional(j, path, "triangle", d.triangle);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudLifeDef& d) {
    r.Only(j, path, {"background", "fill", "text"});
    r.Optional(j, path, "background", d.background);
    r.Optional(j, path, "fill", d.fill);
    r.Optional(j, path, "text", d.text);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SuitHudWords& d) {
    r.Only(j, path, {"ammo", "reloading", "beam", "beamCooling", "suitDestroyed"});
    // The default words for `ammo` and `beam` end in a space. Nothing here adds one, so a
    // replacement in the file must bring its own.
    r.Optional(j, path, "ammo", d.ammo);
    r.Optional(j, path, "reloading", d.reloading);
    r.Optional(j, path, "beam", d.beam);
    r.Optional(j, path, "beamCooling", d.beamCooling);
    r.Optional(j, path, "suitDestroyed", d.suitDestroyed);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudReticleDef& d) {
    r.Only(j, path, {"image", "sprite", "markerSize", "hitColor", "criticalColor", "markerSprite"});
    r.Optional(j, path, "image", d.image);
    r.Optional(j, path, "sprite", d.sprite);
    r.Optional(j, path, "markerSize", d.markerSize);
    r.Optional(j, path, "hitColor", d.hitColor);
    r.Optional(j, path, "criticalColor", d.criticalColor);
    r.Optional(j, path, "markerSprite", d.markerSprite);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudButtonDef& d) {
    // Size, anchor and label style belong to the whole group in HudButtonsDef, so a "size" inside
    // a single button is refused.
    r.Only(j, path, {"label", "position", "color"});
    r.Optional(j, path, "label", d.label);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudButtonsDef& d) {
    r.Only(j, path,
           {"anchor", "size", "labelSize", "labelColor", "control", "ultimate", "special", "fly", "jump",
            "highlightSize", "highlightColor", "flyKey", "ultimateKey", "secondary", "firingColor",
            "secondaryKey"});
    r.Optional(j, path, "anchor", d.anchor);
    r.Optional(j, path, "size", d.size);
    r.Optional(j, path, "labelSize", d.labelSize);
    if (d.labelSize <= 0) r.Fail(DataReader::Join(path, "labelSize"), "expected a size above 0");
    r.Optional(j, path, "labelColor", d.labelColor);
    r.Optional(j, path, "control", d.control);
    r.Optional(j, path, "ultimate", d.ultimate);
    r.Optional(j, path, "special", d.special);
    r.Optional(j, path, "fly", d.fly);
    r.Optional(j, path, "jump", d.jump);
    r.Optional(j, path, "highlightSize", d.highlightSize);
    r.Optional(j, path, "highlightColor", d.highlightColor);
    // Each binding is read on its own, so a file that sets just "flyKey" leaves the strike and
    // shoulder keys at R and G.
    ReadKey(r, j, path, "flyKey", d.flyKey);
    ReadKey(r, j, path, "ultimateKey", d.ultimateKey);
    r.Optional(j, path, "secondary", d.secondary);
    r.Optional(j, path, "firingColor", d.firingColor);
    ReadKey(r, j, path, "secondaryKey", d.secondaryKey);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudJoystickDef& d) {
    r.Only(j, path, {"radius", "rest", "ringColor", "ringSprite", "knobSize", "knobColor", "knobSprite"});
    r.Optional(j, path, "radius", d.radius);
    CheckPositive(r, path, "radius", d.radius);
    // The range is checked only when the file gives "rest". Each coordinate is checked under its
    // own index, so [0.13, 1.4] fails at element 1, the y value, and not at the pair as a whole.
    if (r.Optional(j, path, "rest", d.rest)) {
        r.Range(DataReader::Index(DataReader::Join(path, "rest"), 0), d.rest.x, 0, 1);
        r.Range(DataReader::Index(DataReader::Join(path, "rest"), 1), d.rest.y, 0, 1);
    }
    r.Optional(j, path, "ringColor", d.ringColor);
    r.Optional(j, path, "ringSprite", d.ringSprite);
    r.Optional(j, path, "knobSize", d.knobSize);
    r.Optional(j, path, "knobColor", d.knobColor);
    r.Optional(j, path, "knobSprite", d.knobSprite);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudTouchPadDef& d) {
    r.Only(j, path, {"right", "left", "up", "down"});
    ReadKey(r, j, path, "right", d.right);
    ReadKey(r, j, path, "left", d.left);
    ReadKey(r, j, path, "up", d.up);
    ReadKey(r, j, path, "down", d.down);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HudDef& d) {
    // "inGame" is in the list so that a file holding that section is accepted; no field of HudDef
    // receives it.
    r.Only(j, path,
           {"life", "ammo", "status", "controlsHint", "words", "reticle", "buttons", "joystick", "touchPad",
            "inGame"});
    r.Optional(j, path, "life", d.life);
    r.Optional(j, path, "ammo", d.ammo);
    r.Optional(j, path, "status", d.status);
    r.Optional(j, path, "controlsHint", d.controlsHint);
    r.Optional(j, path, "words", d.words);
    r.Optional(j, path, "reticle", d.reticle);
    r.Optional(j, path, "buttons", d.buttons);
    r.Optional(j, path, "joystick", d.joystick);
    r.Optional(j, path, "touchPad", d.touchPad);
}

HudDef LoadHudDef() {
    const std::string file = ContentFolder::File("hud.json");
    HudDef def;
    // `def` already holds the defaults, so an empty JSON object gives the standard layout. The
    // file name goes to the reader as well as to LoadFile.
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
