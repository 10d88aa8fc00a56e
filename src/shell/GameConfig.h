#pragma once
// The designer configuration: suit tables, shoulder-weapon tables, sprites and missions. It sits on
// the game controller's scene object and is filled from content/game_config.json. Sprites and
// materials are resource names, resolved by whoever draws them. No code writes it, except the
// `completed` flags of objectives, which live for the whole run and are never cleared.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "shell/GameEnums.h"

namespace bulwark {

// A designer-data file that cannot be used: the message names the file, the field path and what
// was expected, e.g. "content/game_config.json: missions[2].objectives[0].objectiveType: expected
// one of GoTo, Defend, Attack".
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using SpriteName = std::string;
using MaterialName = std::string;

// The copyable contents of GameConfig (the component itself cannot be copied).
struct GameConfigData {
    // All arrays are indexed by the matching upgrade level from the save, starting at 0.
    struct WeaponProperties {
        std::vector<float> damage;
        std::vector<int32_t> ammo;
        std::vector<int32_t> maxAmmo;
        std::vector<int32_t> rateOfFire;
        std::vector<float> reloadingTime;
        std::vector<float> range;
        std::vector<float> overheatTime;
        bool operator==(const WeaponProperties&) const = default;
    };

    struct SuitProperties {
        std::vector<float> life;  // indexed by armour level
        bool operator==(const SuitProperties&) const = default;
    };

    struct DeffensiveProperties {
        WeaponProperties primaryWeaponProperties;
        WeaponProperties specialWeaponProperties;
        SuitProperties suitProperties;
        std::vector<float> upgradePrice;  // length = number of hand/special weapon upgrade steps
        std::vector<float> armorPrice;    // length = number of armour steps
        SpriteName primarySprite;
        SpriteName secondarySprite;
        SpriteName specialSprite;
        bool operator==(const DeffensiveProperties&) const = default;
    };

    struct OffensiveProperties {
        WeaponProperties secondaryWeaponProperties;  // shoulder weapon 0, gun
        WeaponProperties rocketsWeaponProperties;    // 1
        WeaponProperties minigunWeaponProperties;    // 2
        WeaponProperties rifleWeaponProperties;      // 3
        WeaponProperties sniperWeaponProperties;     // 4
        std::vector<int32_t> gunWeaponPrices;
        std::vector<int32_t> minigunWeaponPrices;
        std::vector<int32_t> sniperWeaponPrices;
        SpriteName gunWeaponSprite;
        SpriteName minigunWeaponSprite;
        SpriteName sniperWeaponSprite;
        bool operator==(const OffensiveProperties&) const = default;
    };

    struct PlayerProperties {
        std::string name;
        float life = 0;
        float speed = 0;
        DeffensiveProperties deffensiveProperties;
        std::vector<float> skinPrice;
        std::vector<MaterialName> skins;
        std::vector<SpriteName> skinSprites;
        bool operator==(const PlayerProperties&) const = default;
    };

    struct SecondaryObjective {
        std::string name;
        std::string description;
        ObjectiveType objectiveType = ObjectiveType::GoTo;
        float time = 0;
        int32_t enemyNumber = 0;
        bool completed = false;
        int32_t typeIndex = 0;
        bool operator==(const SecondaryObjective&) const = default;
    };

    struct Objective {
        std::string name;
        std::string description;
        ObjectiveType objectiveType = ObjectiveType::GoTo;
        bool spawnWave = false;
        bool deployedAndWave = false;
        float time = 0;
        int32_t enemyNumber = 0;
        bool completed = false;
        std::vector<SecondaryObjective> secondaryObjectives;
        bool operator==(const Objective&) const = default;
    };

    struct Mission {
        std::string name;
        std::string description;
        ObjectiveType missionType = ObjectiveType::GoTo;
        SpriteName missionSprite;
        Vec2 missionMapPos;
        std::vector<Objective> objectives;
        bool operator==(const Mission&) const = default;
    };

    std::vector<PlayerProperties> playerProperties;  // one per suit
    OffensiveProperties offensiveProperties;
    std::vector<SpriteName> characterSprites;
    std::vector<SpriteName> objectiveTypeSprites;  // one per ObjectiveType value
    std::vector<Mission> missions;                 // indexed by GameSaves.currentMission

    bool operator==(const GameConfigData&) const = default;

    // Checked lookups by indices that come from the save (nullptr when out of range).
    const PlayerProperties* Player(int64_t suit) const;
    const Mission* MissionAt(int64_t mission) const;
    const Objective* ObjectiveAt(int64_t mission, int64_t objective) const;
    Objective* ObjectiveAt(int64_t mission, int64_t objective);
    // The shoulder-weapon table by `currentSecondaryWeapon` (0 gun, 1 rockets, 2 minigun, 3 rifle, 4 sniper).
    const WeaponProperties* SecondaryWeaponTable(int64_t weapon) const;
    // The suit's skin material by `selectedSkin`, or nullptr.
    const MaterialName* Skin(int64_t suit, int64_t skin) const;

    // Parses designer data; throws ConfigError naming `fileName`, the field path and the expectation.
    static GameConfigData FromJsonText(const std::string& text, const std::string& fileName);
    // Reads and parses a file; a missing file is a ConfigError too.
    static GameConfigData FromFile(const std::string& path);
    // The file in the content folder in use (ContentFolder).
    static std::string DefaultPath();
};

class GameConfig : public Component, public GameConfigData {
public:
    // Replaces the contents (the content builder fills it before Awake).
    void Assign(GameConfigData data) { static_cast<GameConfigData&>(*this) = std::move(data); }
    // Loads `path` into this component; throws ConfigError and leaves the contents unchanged on failure.
    void LoadFromFile(const std::string& path) { Assign(FromFile(path)); }
};

}  // namespace bulwark
