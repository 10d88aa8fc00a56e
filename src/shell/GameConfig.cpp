#include "shell/GameConfig.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
#include "shell/DataReader.h"
#include "shell/SafeIndex.h"

namespace bulwark {
namespace {

using Json = nlohmann::json;

// The configuration's records on top of the shared reader.
class Reader : public DataReader<Reader> {
public:
    using DataReader::DataReader;
    using DataReader::Read;

    void Read(const Json& j, const std::string& path, GameConfigData::WeaponProperties& w) const {
        Only(j, path, {"damage", "ammo", "maxAmmo", "rateOfFire", "reloadingTime", "range", "overheatTime"});
        Get(j, path, "damage", w.damage);
        Get(j, path, "ammo", w.ammo);
        Get(j, path, "maxAmmo", w.maxAmmo);
        Get(j, path, "rateOfFire", w.rateOfFire);
        Get(j, path, "reloadingTime", w.reloadingTime);
        Get(j, path, "range", w.range);
        Get(j, path, "overheatTime", w.overheatTime);
        // Every table is read at the same level, so they must be equally long and never empty.
        const size_t n = w.damage.size();
        if (n == 0) Fail(Join(path, "damage"), "expected at least one level");
        auto same = [&](const char* key, size_t size) {
            if (size != n)
                Fail(Join(path, key),
                     "expected " + std::to_string(n) + " levels like damage, got " + std::to_string(size));
        };
        same("ammo", w.ammo.size());
        same("maxAmmo", w.maxAmmo.size());
        same("rateOfFire", w.rateOfFire.size());
        same("reloadingTime", w.reloadingTime.size());
        same("range", w.range.size());
        same("overheatTime", w.overheatTime.size());
    }
    void Read(const Json& j, const std::string& path, GameConfigData::SuitProperties& s) const {
        Only(j, path, {"life"});
        Get(j, path, "life", s.life);
    }
    void Read(const Json& j, const std::string& path, GameConfigData::DeffensiveProperties& d) const {
        Only(j, path,
             {"primaryWeaponProperties", "specialWeaponProperties", "suitProperties", "upgradePrice",
              "armorPrice", "primarySprite", "secondarySprite", "specialSprite"});
        Get(j, path, "primaryWeaponProperties", d.primaryWeaponProperties);
        Get(j, path, "specialWeaponProperties", d.specialWeaponProperties);
        Get(j, path, "suitProperties", d.suitProperties);
        Get(j, path, "upgradePrice", d.upgradePrice);
        Get(j, path, "armorPrice", d.armorPrice);
        Get(j, path, "primarySprite", d.primarySprite);
        Get(j, path, "secondarySprite", d.secondarySprite);
        Get(j, path, "specialSprite", d.specialSprite);
        // The shop stops a weapon at level + 1 == upgradePrice length; the tables need one entry more.
        auto longer = [&](const std::string& table, size_t size, size_t steps, const char* priceKey) {
            if (size < steps + 1)
                Fail(table, "expected at least " + std::to_string(steps + 1) + " levels (one more than " +
                                Join(path, priceKey) + " has entries), got " + std::to_string(size));
        };
        const std::string primary = Join(path, "primaryWeaponProperties.damage");
        const std::string special = Join(path, "specialWeaponProperties.damage");
        longer(primary, d.primaryWeaponProperties.damage.size(), d.upgradePrice.size(), "upgradePrice");
        longer(special, d.specialWeaponProperties.damage.size(), d.upgradePrice.size(), "upgradePrice");
        longer(Join(path, "suitProperties.life"), d.suitProperties.life.size(), d.armorPrice.size(),
               "armorPrice");
    }
    void Read(const Json& j, const std::string& path, GameConfigData::OffensiveProperties& o) const {
        Only(j, path,
             {"secondaryWeaponProperties", "rocketsWeaponProperties", "minigunWeaponProperties",
              "rifleWeaponProperties", "sniperWeaponProperties", "gunWeaponPrices", "minigunWeaponPrices",
              "sniperWeaponPrices", "gunWeaponSprite", "minigunWeaponSprite", "sniperWeaponSprite"});
        Get(j, path, "secondaryWeaponProperties", o.secondaryWeaponProperties);
        Get(j, path, "rocketsWeaponProperties", o.rocketsWeaponProperties);
        Get(j, path, "minigunWeaponProperties", o.minigunWeaponProperties);
        Get(j, path, "rifleWeaponProperties", o.rifleWeaponProperties);
        Get(j, path, "sniperWeaponProperties", o.sniperWeaponProperties);
        Get(j, path, "gunWeaponPrices", o.gunWeaponPrices);
        Get(j, path, "minigunWeaponPrices", o.minigunWeaponPrices);
        Get(j, path, "sniperWeaponPrices", o.sniperWeaponPrices);
        Get(j, path, "gunWeaponSprite", o.gunWeaponSprite);
        Get(j, path, "minigunWeaponSprite", o.minigunWeaponSprite);
        Get(j, path, "sniperWeaponSprite", o.sniperWeaponSprite);
        // The shop sells a shoulder weapon's next level while a price exists for its current level,
        // so its table needs one level more than the price list.
        auto longer = [&](const char* table, const WeaponProperties& w, const char* priceKey, size_t prices) {
            if (w.damage.size() < prices + 1)
                Fail(Join(path, table) + ".damage",
                     "expected at least " + std::to_string(prices + 1) + " levels (one more than " +
                         Join(path, priceKey) + " has entries), got " + std::to_string(w.damage.size()));
        };
        longer("secondaryWeaponProperties", o.secondaryWeaponProperties, "gunWeaponPrices",
               o.gunWeaponPrices.size());
        longer("minigunWeaponProperties", o.minigunWeaponProperties, "minigunWeaponPrices",
               o.minigunWeaponPrices.size());
        longer("sniperWeaponProperties", o.sniperWeaponProperties, "sniperWeaponPrices",
               o.sniperWeaponPrices.size());
    }
    void Read(const Json& j, const std::string& path, GameConfigData::PlayerProperties& p) const {
        Only(j, path, {"name", "life", "speed", "deffensiveProperties", "skinPrice", "skins", "skinSprites"});
        Get(j, path, "name", p.name);
        Get(j, path, "life", p.life);
        Get(j, path, "speed", p.speed);
        Get(j, path, "deffensiveProperties", p.deffensiveProperties);
        Get(j, path, "skinPrice", p.skinPrice);
        Get(j, path, "skins", p.skins);
        Get(j, path, "skinSprites", p.skinSprites);
        if (p.skins.empty()) Fail(Join(path, "skins"), "expected at least one skin");
        if (p.skinPrice.size() != p.skins.size())
            Fail(Join(path, "skinPrice"),
                 "expected one price per skin (" + std::to_string(p.skins.size()) + ")");
        if (p.skinSprites.size() != p.skins.size())
            Fail(Join(path, "skinSprites"),
                 "expected one sprite per skin (" + std::to_string(p.skins.size()) + ")");
    }
    void Read(const Json& j, const std::string& path, GameConfigData::SecondaryObjective& s) const {
        Only(j, path,
             {"name", "description", "objectiveType", "time", "enemyNumber", "completed", "typeIndex"});
        Get(j, path, "name", s.name);
        Get(j, path, "description", s.description);
        Get(j, path, "objectiveType", s.objectiveType);
        Get(j, path, "time", s.time);
        Get(j, path, "enemyNumber", s.enemyNumber);
        Get(j, path, "completed", s.completed);
        Get(j, path, "typeIndex", s.typeIndex);
    }
    void Read(const Json& j, const std::string& path, GameConfigData::Objective& o) const {
        Only(j, path,
             {"name", "description", "objectiveType", "spawnWave", "deployedAndWave", "time", "enemyNumber",
              "completed", "secondaryObjectives"});
        Get(j, path, "name", o.name);
        Get(j, path, "description", o.description);
        Get(j, path, "objectiveType", o.objectiveType);
        Get(j, path, "spawnWave", o.spawnWave);
        Get(j, path, "deployedAndWave", o.deployedAndWave);
        Get(j, path, "time", o.time);
        Get(j, path, "enemyNumber", o.enemyNumber);
        Get(j, path, "completed", o.completed);
        Get(j, path, "secondaryObjectives", o.secondaryObjectives);
        if (o.time < 0) Fail(Join(path, "time"), "expected a time of 0 or more seconds");
        if (o.enemyNumber < 0) Fail(Join(path, "enemyNumber"), "expected 0 or more enemies");
    }
    void Read(const Json& j, const std::string& path, GameConfigData::Mission& m) const {
        Only(j, path, {"name", "description", "missionType", "missionSprite", "missionMapPos", "objectives"});
        Get(j, path, "name", m.name);
        Get(j, path, "description", m.description);
        Get(j, path, "missionType", m.missionType);
        Get(j, path, "missionSprite", m.missionSprite);
        Get(j, path, "missionMapPos", m.missionMapPos);
        Get(j, path, "objectives", m.objectives);
        if (m.objectives.empty()) Fail(Join(path, "objectives"), "expected at least one objective");
    }
    void Read(const Json& j, GameConfigData& c) const {
        Only(j, "",
             {"playerProperties", "offensiveProperties", "characterSprites", "objectiveTypeSprites",
              "missions"});
        Get(j, "", "playerProperties", c.playerProperties);
        Get(j, "", "offensiveProperties", c.offensiveProperties);
        Get(j, "", "characterSprites", c.characterSprites);
        Get(j, "", "objectiveTypeSprites", c.objectiveTypeSprites);
        Get(j, "", "missions", c.missions);
        // Suits 0 to 4 are offered, and every objective kind has an icon.
        if (c.playerProperties.size() < 5)
            Fail("playerProperties",
                 "expected at least 5 suits, got " + std::to_string(c.playerProperties.size()));
        if (c.characterSprites.size() < c.playerProperties.size())
            Fail("characterSprites",
                 "expected one portrait per suit (" + std::to_string(c.playerProperties.size()) + ")");
        if (c.objectiveTypeSprites.size() < static_cast<size_t>(EnumCount<ObjectiveType>()))
            Fail("objectiveTypeSprites",
                 "expected at least " + std::to_string(EnumCount<ObjectiveType>()) + " icons");
        if (c.missions.empty()) Fail("missions", "expected at least one mission");
    }

private:
    using WeaponProperties = GameConfigData::WeaponProperties;
};

}  // namespace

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
    Mission* m = At(missions, mission);
    return m ? At(m->objectives, objective) : nullptr;
}

const GameConfigData::WeaponProperties* GameConfigData::SecondaryWeaponTable(int64_t weapon) const {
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
    const Json j = Reader::Parse(text, fileName);
    GameConfigData data;
    Reader(fileName).Read(j, data);
    return data;
}

GameConfigData GameConfigData::FromFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw ConfigError(path + ": (top level): expected a readable file");
    return FromJsonText(text, path);
}

std::string GameConfigData::DefaultPath() {
    return std::string(BULWARK_CONTENT_DIR) + "/game_config.json";
}

}  // namespace bulwark
