#pragma once
// The persistent save record. The class and field names and the declaration order are written into
// the save file, so they must stay letter for letter as they are (minigunWeaponsPrices beside
// gunWeaponPrices included). Arrays keep the length they were stored with: never resize them to
// "fix" a save, and read them through SafeIndex.h, never with an unchecked operator[].

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bulwark {

class GameSaves {
public:
    // One upgrade level. Every Level field is a value of its own, so no two fields can share one.
    struct Level {
        int32_t level = 0;
        bool operator==(const Level&) const = default;

        template <class Self, class F>
        static void ForEachField(Self& self, F&& f) {
            f("level", self.level);
        }
    };

    // Per-suit upgrades (20 entries although only suits 0 to 4 are offered).
    struct PlayerProperties {
        PlayerProperties();

        Level armorLevel;
        Level specialLevel;
        std::vector<int32_t> armorPrices;
        Level primaryWeaponLevel;
        int32_t selectedSkin = 0;
        std::vector<int32_t> skinOwned;
        std::vector<int32_t> primaryWeaponsOwned;
        std::vector<int32_t> sniperWeaponsOwned;
        std::vector<int32_t> minigunWeaponsOwned;
        std::vector<int32_t> specialWeaponsOwned;
        Level specialWeaponLevel;
        Level currentSpecialWeapon;
        Level currentSkin;

        bool operator==(const PlayerProperties&) const = default;

        // Calls f(name, field) for every field in declaration order (the save file's order).
        template <class Self, class F>
        static void ForEachField(Self& self, F&& f) {
            f("armorLevel", self.armorLevel);
            f("specialLevel", self.specialLevel);
            f("armorPrices", self.armorPrices);
            f("primaryWeaponLevel", self.primaryWeaponLevel);
            f("selectedSkin", self.selectedSkin);
            f("skinOwned", self.skinOwned);
            f("primaryWeaponsOwned", self.primaryWeaponsOwned);
            f("sniperWeaponsOwned", self.sniperWeaponsOwned);
            f("minigunWeaponsOwned", self.minigunWeaponsOwned);
            f("specialWeaponsOwned", self.specialWeaponsOwned);
            f("specialWeaponLevel", self.specialWeaponLevel);
            f("currentSpecialWeapon", self.currentSpecialWeapon);
            f("currentSkin", self.currentSkin);
        }
    };

    // A new record holds every default.
    GameSaves();

    int32_t currentPlayer = 0;
    int32_t currentMenuPlayer = 0;
    int32_t currentSecondaryWeapon = 0;
    int32_t currentMenuSecondaryWeapon = 0;
    std::vector<PlayerProperties> playerProperties;
    float fxVolume = 1.0f;
    float musicVolume = 1.0f;
    int32_t currentMission = 0;
    int32_t currentObjective = 0;
    std::vector<int32_t> missionsLocked;
    std::vector<float> money;
    std::vector<int32_t> level;
    std::vector<int32_t> levelPoints;
    int32_t parts = 0;
    float highScore = 0.0f;
    bool tutorialSeen = false;
    bool tutorialMenu = false;
    bool consent = true;
    bool consentGiven = false;
    std::vector<int32_t> levelExperience;
    std::vector<int32_t> characterOwned;
    std::vector<int32_t> charactersPrices;
    Level currentPrimaryWeapon;
    Level currentGunWeapon;
    Level currentMinigunWeapon;
    Level currentSniperWeapon;
    Level currentRocketWeapon;
    Level currentRifleWeapon;
    std::vector<int32_t> secondaryWeaponsOwned;
    std::vector<int32_t> secondaryWeaponsPrices;
    std::vector<int32_t> gunWeaponPrices;
    std::vector<int32_t> minigunWeaponsPrices;
    std::vector<int32_t> sniperWeaponsPrices;

    // Field-by-field equality (floats compare by value).
    bool operator==(const GameSaves&) const = default;

    // Calls f(name, field) for every field in declaration order (the save file's order). The save
    // writer, reader and the JSON form all walk the record through this one list.
    template <class Self, class F>
    static void ForEachField(Self& self, F&& f) {
        f("currentPlayer", self.currentPlayer);
        f("currentMenuPlayer", self.currentMenuPlayer);
        f("currentSecondaryWeapon", self.currentSecondaryWeapon);
        f("currentMenuSecondaryWeapon", self.currentMenuSecondaryWeapon);
        f("playerProperties", self.playerProperties);
        f("fxVolume", self.fxVolume);
        f("musicVolume", self.musicVolume);
        f("currentMission", self.currentMission);
        f("currentObjective", self.currentObjective);
        f("missionsLocked", self.missionsLocked);
        f("money", self.money);
        f("level", self.level);
        f("levelPoints", self.levelPoints);
        f("parts", self.parts);
        f("highScore", self.highScore);
        f("tutorialSeen", self.tutorialSeen);
        f("tutorialMenu", self.tutorialMenu);
        f("consent", self.consent);
        f("consentGiven", self.consentGiven);
        f("levelExperience", self.levelExperience);
        f("characterOwned", self.characterOwned);
        f("charactersPrices", self.charactersPrices);
        f("currentPrimaryWeapon", self.currentPrimaryWeapon);
        f("currentGunWeapon", self.currentGunWeapon);
        f("currentMinigunWeapon", self.currentMinigunWeapon);
        f("currentSniperWeapon", self.currentSniperWeapon);
        f("currentRocketWeapon", self.currentRocketWeapon);
        f("currentRifleWeapon", self.currentRifleWeapon);
        f("secondaryWeaponsOwned", self.secondaryWeaponsOwned);
        f("secondaryWeaponsPrices", self.secondaryWeaponsPrices);
        f("gunWeaponPrices", self.gunWeaponPrices);
        f("minigunWeaponsPrices", self.minigunWeaponsPrices);
        f("sniperWeaponsPrices", self.sniperWeaponsPrices);
    }

    // The upgrade level of a shoulder weapon by `currentSecondaryWeapon` numbering (0 gun, 1 rockets,
    // 2 minigun, 3 rifle, 4 sniper), or nullptr when the index names none.
    Level* SecondaryWeaponLevel(int32_t weapon);
    const Level* SecondaryWeaponLevel(int32_t weapon) const;
    // The same for the shop's `currentMenuSecondaryWeapon` numbering (0 gun, 1 minigun, 2 sniper).
    Level* MenuSecondaryWeaponLevel(int32_t weapon);
    const Level* MenuSecondaryWeaponLevel(int32_t weapon) const;
};

}  // namespace bulwark
