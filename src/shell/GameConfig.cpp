/*
 * Turns the configuration JSON into a GameConfigData and refuses a file whose lists would not line
 * up. FromFile and FromJsonText start the reader, which calls the ReadFields overloads from the
 * outer record inwards; each rejects unknown fields, reads its own, then checks any rules that tie
 * its lists together. An outer check can therefore rely on what an inner reader has already
 * proved. The overloads stand outside the unnamed namespace because DataReader's templates find
 * them by argument-dependent lookup in bulwark. The lookups further down return pointers into the
 * loaded data, or null.
 */
#include "shell/GameConfig.h"

#include "platform/storage/DataFolder.h"
#include "shell/ContentFolder.h"
#include "shell/DataReader.h"
#include "shell/SafeIndex.h"

namespace bulwark {
namespace {

using Json = DataReader::Json;

using WeaponProperties = GameConfigData::WeaponProperties;

}  // namespace

// The configuration's records on the shared reader. Every field is required: a missing one is a
// designer slip.
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::WeaponProperties& w) {
    // Only runs before the reads so that a misspelt name is reported as itself: with "amo" for
    // "ammo" the complaint is an unknown field amo, not a missing ammo.
    r.Only(j, path, {"damage", "ammo", "maxAmmo", "rateOfFire", "reloadingTime", "range", "overheatTime"});
    r.Get(j, path, "damage", w.damage);
    r.Get(j, path, "ammo", w.ammo);
    r.Get(j, path, "maxAmmo", w.maxAmmo);
    r.Get(j, path, "rateOfFire", w.rateOfFire);
    r.Get(j, path, "reloadingTime", w.reloadingTime);
    r.Get(j, path, "range", w.range);
    r.Get(j, path, "overheatTime", w.overheatTime);
    // Every table is read at the same level, so they must be equally long and never empty.
    const size_t n = w.damage.size();
    // The damage table sets the level count. An empty one is caught first, since seven empty
    // tables would otherwise agree with each other.
    if (n == 0) r.Fail(DataReader::Join(path, "damage"), "expected at least one level");
    auto same = [&](const char* key, size_t size) {
        if (size != n)
            r.Fail(DataReader::Join(path, key),
                   "expected " + std::to_string(n) + " levels like damage, got " + std::to_string(size));
    };
    same("ammo", w.ammo.size());
    same("maxAmmo", w.maxAmmo.size());
    same("rateOfFire", w.rateOfFire.size());
    same("reloadingTime", w.reloadingTime.size());
    same("range", w.range.size());
    same("overheatTime", w.overheatTime.size());
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::SuitProperties& s) {
    // No length rule here: this record cannot see the armour prices, so the reader of the record
    // that holds it checks life against armorPrice.
    r.Only(j, path, {"life"});
    r.Get(j, path, "life", s.life);
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::DeffensiveProperties& d) {
    r.Only(j, path,
           {"primaryWeaponProperties", "specialWeaponProperties", "suitProperties", "upgradePrice",
            "armorPrice", "primarySprite", "secondarySprite", "specialSprite"});
    r.Get(j, path, "primaryWeaponProperties", d.primaryWeaponProperties);
    r.Get(j, path, "specialWeaponProperties", d.specialWeaponProperties);
    r.Get(j, path, "suitProperties", d.suitProperties);
    r.Get(j, path, "upgradePrice", d.upgradePrice);
    r.Get(j, path, "armorPrice", d.armorPrice);
    r.Get(j, path, "primarySprite", d.primarySprite);
    r.Get(j, path, "secondarySprite", d.secondarySprite);
    r.Get(j, path, "specialSprite", d.specialSprite);
    // The shop stops a weapon at level + 1 == upgradePrice length; the tables need one entry more.
    auto longer = [&](const std::string& table, size_t size, size_t steps, const char* priceKey) {
        // With 4 prices a table needs at least 5 entries, indexes 0 to 4. The test adds to steps
        // instead of subtracting from size, because an unsigned size of 0 would wrap round to a
        // huge number.
        if (size < steps + 1)
            r.Fail(table, "expected at least " + std::to_string(steps + 1) + " levels (one more than " +
                              DataReader::Join(path, priceKey) + " has entries), got " +
                              std::to_string(size));
    };
    const std::string primary = DataReader::Join(path, "primaryWeaponProperties.damage");
    const std::string special = DataReader::Join(path, "specialWeaponProperties.damage");
    // Damage stands for the whole weapon, as the weapon reader has already made its other tables
    // the same length. Both weapons are measured against the one upgradePrice list.
    longer(primary, d.primaryWeaponProperties.damage.size(), d.upgradePrice.size(), "upgradePrice");
    longer(special, d.specialWeaponProperties.damage.size(), d.upgradePrice.size(), "upgradePrice");
    // An empty life list fails even with no armour prices, because 0 is less than 0 + 1, so an
    // accepted suit has at least one life value.
    longer(DataReader::Join(path, "suitProperties.life"), d.suitProperties.life.size(), d.armorPrice.size(),
           "armorPrice");
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::OffensiveProperties& o) {
    r.Only(j, path,
           {"secondaryWeaponProperties", "rocketsWeaponProperties", "minigunWeaponProperties",
            "rifleWeaponProperties", "sniperWeaponProperties", "gunWeaponPrices", "minigunWeaponPrices",
            "sniperWeaponPrices", "gunWeaponSprite", "minigunWeaponSprite", "sniperWeaponSprite"});
    r.Get(j, path, "secondaryWeaponProperties", o.secondaryWeaponProperties);
    r.Get(j, path, "rocketsWeaponProperties", o.rocketsWeaponProperties);
    r.Get(j, path, "minigunWeaponProperties", o.minigunWeaponProperties);
    r.Get(j, path, "rifleWeaponProperties", o.rifleWeaponProperties);
    r.Get(j, path, "sniperWeaponProperties", o.sniperWeaponProperties);
    r.Get(j, path, "gunWeaponPrices", o.gunWeaponPrices);
    r.Get(j, path, "minigunWeaponPrices", o.minigunWeaponPrices);
    r.Get(j, path, "sniperWeaponPrices", o.sniperWeaponPrices);
    r.Get(j, path, "gunWeaponSprite", o.gunWeaponSprite);
    r.Get(j, path, "minigunWeaponSprite", o.minigunWeaponSprite);
    r.Get(j, path, "sniperWeaponSprite", o.sniperWeaponSprite);
    // The shop sells a shoulder weapon's next level while a price exists for its current level,
    // so its table needs one level more than the price list.
    auto longer = [&](const char* table, const WeaponProperties& w, const char* priceKey, size_t prices) {
        // With 3 prices, levels 0, 1 and 2 can be upgraded and the last purchase leads to level 3,
        // so the table needs 4 entries. Damage again speaks for all the weapon's tables.
        if (w.damage.size() < prices + 1)
            r.Fail(DataReader::Join(path, table) + ".damage",
                   "expected at least " + std::to_string(prices + 1) + " levels (one more than " +
                       DataReader::Join(path, priceKey) + " has entries), got " +
                       std::to_string(w.damage.size()));
    };
    // The gun prices go with the table called secondaryWeaponProperties. The rockets and rifle
    // tables have no price list here, so only the weapon reader's own rules bind them.
    longer("secondaryWeaponProperties", o.secondaryWeaponProperties, "gunWeaponPrices",
           o.gunWeaponPrices.size());
    longer("minigunWeaponProperties", o.minigunWeaponProperties, "minigunWeaponPrices",
           o.minigunWeaponPrices.size());
    longer("sniperWeaponProperties", o.sniperWeaponProperties, "sniperWeaponPrices",
           o.sniperWeaponPrices.size());
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::PlayerProperties& p) {
    r.Only(j, path, {"name", "life", "speed", "deffensiveProperties", "skinPrice", "skins", "skinSprites"});
    r.Get(j, path, "name", p.name);
    r.Get(j, path, "life", p.life);
    r.Get(j, path, "speed", p.speed);
    r.Get(j, path, "deffensiveProperties", p.deffensiveProperties);
    r.Get(j, path, "skinPrice", p.skinPrice);
    r.Get(j, path, "skins", p.skins);
    r.Get(j, path, "skinSprites", p.skinSprites);
    // The three skin lists are parallel: the same index in each belongs to the same skin.
    // Emptiness is tested on its own, since three empty lists would pass both size checks below.
    // With 3 skins and 2 prices the complaint is "expected one price per skin (3)".
    if (p.skins.empty()) r.Fail(DataReader::Join(path, "skins"), "expected at least one skin");
    if (p.skinPrice.size() != p.skins.size())
        r.Fail(DataReader::Join(path, "skinPrice"),
               "expected one price per skin (" + std::to_string(p.skins.size()) + ")");
    if (p.skinSprites.size() != p.skins.size())
        r.Fail(DataReader::Join(path, "skinSprites"),
               "expected one sprite per skin (" + std::to_string(p.skins.size()) + ")");
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path,
                GameConfigData::SecondaryObjective& s) {
    r.Only(j, path,
           {"name", "description", "objectiveType", "time", "enemyNumber", "completed", "typeIndex"});
    r.Get(j, path, "name", s.name);
    r.Get(j, path, "description", s.description);
    r.Get(j, path, "objectiveType", s.objectiveType);
    r.Get(j, path, "time", s.time);
    r.Get(j, path, "enemyNumber", s.enemyNumber);
    r.Get(j, path, "completed", s.completed);
    r.Get(j, path, "typeIndex", s.typeIndex);
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path, GameConfigData::Objective& o) {
    r.Only(j, path,
           {"name", "description", "objectiveType", "spawnWave", "deployedAndWave", "time", "enemyNumber",
            "completed", "secondaryObjectives"});
    r.Get(j, path, "name", o.name);
    r.Get(j, path, "description", o.description);
    r.Get(j, path, "objectiveType", o.objectiveType);
    r.Get(j, path, "spawnWave", o.spawnWave);
    r.Get(j, path, "deployedAndWave", o.deployedAndWave);
    r.Get(j, path, "time", o.time);
    r.Get(j, path, "enemyNumber", o.enemyNumber);
    r.Get(j, path, "completed", o.completed);
    // An empty array is accepted, so an objective may have no secondary ones, but the field itself
    // must be there.
    r.Get(j, path, "secondaryObjectives", o.secondaryObjectives);
    if (o.time < 0) r.Fail(DataReader::Join(path, "time"), "expected a time of 0 or more seconds");
    if (o.enemyNumber < 0) r.Fail(DataReader::Join(path, "enemyNumber"), "expected 0 or more enemies");
}
void ReadFields(const DataReader& r, const Json& j, const std::string& path, GameConfigData::Mission& m) {
    r.Only(j, path, {"name", "description", "missionType", "missionSprite", "missionMapPos", "objectives"});
    r.Get(j, path, "name", m.name);
    r.Get(j, path, "description", m.description);
    r.Get(j, path, "missionType", m.missionType);
    r.Get(j, path, "missionSprite", m.missionSprite);
    r.Get(j, path, "missionMapPos", m.missionMapPos);
    r.Get(j, path, "objectives", m.objectives);
    // Every accepted mission thus has an objective at index 0.
    if (m.objectives.empty()) r.Fail(DataReader::Join(path, "objectives"), "expected at least one objective");
}
void ReadFields(const DataReader& r, const Json& j, const std::string&, GameConfigData& c) {
    // The path is empty because this is the outermost record, so complaints name fields from the
    // top, such as missions[0].name.
    r.Only(
        j, "",
        {"playerProperties", "offensiveProperties", "characterSprites", "objectiveTypeSprites", "missions"});
    r.Get(j, "", "playerProperties", c.playerProperties);
    r.Get(j, "", "offensiveProperties", c.offensiveProperties);
    r.Get(j, "", "characterSprites", c.characterSprites);
    r.Get(j, "", "objectiveTypeSprites", c.objectiveTypeSprites);
    r.Get(j, "", "missions", c.missions);
    // Suits 0 to 4 are offered, and every objective kind has an icon.
    if (c.playerProperties.size() < 5)
        r.Fail("playerProperties",
               "expected at least 5 suits, got " + std::to_string(c.playerProperties.size()));
    // Extra portraits are accepted, but 6 suits with 5 portraits fail, as the sixth suit would
    // have no picture.
    if (c.characterSprites.size() < c.playerProperties.size())
        r.Fail("characterSprites",
               "expected one portrait per suit (" + std::to_string(c.playerProperties.size()) + ")");
    // The minimum follows the enumeration: after a member is added to ObjectiveType, a file with
    // just enough icons before fails to load until it gets one more.
    if (c.objectiveTypeSprites.size() < static_cast<size_t>(EnumCount<ObjectiveType>()))
        r.Fail("objectiveTypeSprites",
               "expected at least " + std::to_string(EnumCount<ObjectiveType>()) + " icons");
    if (c.missions.empty()) r.Fail("missions", "expected at least one mission");
}

const GameConfigData::PlayerProperties* GameConfigData::Player(int64_t suit) const {
    return At(playerProperties, suit);
}

const GameConfigData::Mission* GameConfigData::MissionAt(int64_t mission) const {
    return At(missions, mission);
}

const GameConfigData::Objective* GameConfigData::ObjectiveAt(int64_t mission, int64_t objective) const {
    const Mission* m = MissionAt(mission);
    return m ? At(m->objectives, objective) : nullptr;
}

GameConfigData::Objective* GameConfigData::ObjectiveAt(int64_t mission, int64_t objective) {
    // Indexes missions directly because MissionAt hands out a const pointer, while this overload
    // lets the caller change the objective in place.
    Mission* m = At(missions, mission);
    return m ? At(m->objectives, objective) : nullptr;
}

const GameConfigData::WeaponProperties* GameConfigData::SecondaryWeaponTable(int64_t weapon) const {
    // This switch fixes which number means which table. A number outside 0 to 4, negative ones
    // included, gives null, so callers must test the result. The pointer refers to a member of
    // this object and is good only while the object lives.
    switch (weapon) {
        case 0:
            return &offensiveProperties.secondaryWeaponProperties;
        case 1:
            return &offensiveProperties.rocketsWeaponProperties;
        case 2:
            return &offensiveProperties.minigunWeaponProperties;
        case 3:
            return &offensiveProperties.rifleWeaponProperties;
        case 4:
            return &offensiveProperties.sniperWeaponProperties;
        default:
            return nullptr;
    }
}

const MaterialName* GameConfigData::Skin(int64_t suit, int64_t skin) const {
    const PlayerProperties* p = Player(suit);
    return p ? At(p->skins, skin) : nullptr;
}

GameConfigData GameConfigData::FromJsonText(const std::string& text, const std::string& fileName) {
    const Json j = DataReader::ParseText(text, fileName);
    GameConfigData data;
    // Read insists on a top-level object and then calls the GameConfigData overload above. A
    // failure throws out of here, so a caller gets a complete configuration or none.
    DataReader(fileName).Read(j, "", data);
    return data;
}

GameConfigData GameConfigData::FromFile(const std::string& path) {
    std::string text;
    // The path also serves as the file name in later complaints, so a bad field is reported with
    // the path that was opened.
    if (!ReadWholeFile(path, text)) throw ConfigError(path + ": (top level): expected a readable file");
    return FromJsonText(text, path);
}

std::string GameConfigData::DefaultPath() {
    // Asks ContentFolder on each call, so a folder chosen with Set must be in place before this is
    // called.
    return ContentFolder::File("game_config.json");
}

}  // namespace bulwark
