/*
 * Pairs each enumeration with a list of its member names and converts between number, member and
 * text. The macro specialises EnumTraits for one enumeration, and the templates below work from
 * that list alone: EnumCount takes its length, IsEnumValue checks a number against that count,
 * EnumName indexes it and EnumFromName searches it. The position of a name is taken as the
 * member's value, so a member and its name must be added at the same place in both. The assertions
 * at the end guard some of these pairs at compile time.
 */
#pragma once
// The game's enumerations. Every one is a 32-bit signed integer numbered from 0 without gaps; the
// values are stored in designer data and compared across the game, so never reorder members.
// EnumTraits<E> lists the member names in value order: InterfacesName and PopupNames members double
// as resource names, and designer data names members as text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bulwark {

// A new member belongs at the end, with its name at the end of the list below and the two
// EnemyType assertions at the bottom raised. Spellings such as MH4LightArtilery are matched letter
// for letter, so correcting one breaks data that uses it.
enum class EnemyType : int32_t {
    E1Cannon,
    E2ShotGun,
    E3Rocket,
    E4M1Boss,
    E5Grenade,
    E6M3BigSpider,
    E7M2Boss,
    H1TAmmo,
    H1TSpeed,
    H1TDmg,
    EnemyTutorial3Boss,
    H1THealth,
    BipedCannon,
    BipedCombiTunCannon,
    M9BigBoss,
    BipedBoss,
    Humanoid1,
    Humanoid2,
    Humanoid3,
    SpiderFlame,
    MH1RifleMan,
    MH2Grenadier,
    MH3Gunner,
    MH4LightArtilery,
    MH5HeavyGunner,
    MH6HeavyArtilery,
    MH7FireBat,
    M3BigBrother,
    M3LitleBrother,
    M4Boss1,
    M4Boss2,
    M5Boss,
    M6Boss,
    M7Boss,
    M8Boss1,
    M8Boss2,
    M8Boss3,
};

// Not the numbering of GameConfigData::SecondaryWeaponTable. Minigun is 1 and RocketLauncher 2
// here, while that table has rockets at 1 and minigun at 2, so a value of one must not be used as
// an index into the other.
enum class PlayerSecondaryWeaponType : int32_t { Simple, Minigun, RocketLauncher, Sniper };

enum class ProjectileType : int32_t {
    SmallBullet,
    minigunBullet,
    BigBullet,
    SmallRocket,
    BigSmartRocket,
    PlayerBullet,
    SmallGrenade,
    NPCBullet,
    LaserBullet,
    ShortBullet,
    FriendlyRocket,
    Flame,
};

enum class ProjectileEffectsOnHit : int32_t {
    BigBulletImpact,
    RocketImpact,
    MiniGunImpact,
    PlayerBulletImpact,
    ScoreDeath
};

enum class SceneNames : int32_t { TitleScreen, LevelSelect, Upgrade, Game };

// Agrees with SceneNames in its first three names and values; value 3 is InGameInterface here and
// Game there.
enum class InterfacesName : int32_t { TitleScreen, LevelSelect, Upgrade, InGameInterface };

enum class PopupNames : int32_t {
    ExitPopup,
    SettingsPopup,
    PausePopup,
    LevelCompletedPopup,
    GameCompletedPopup,
    GameOverPopup,
    RevivePopup,
};

enum class Keys : int32_t { up, down, left, right, jump, special };

// None is 0, so a value-initialised PowerUps means no power-up.
enum class PowerUps : int32_t {
    None,
    Health,
    SmallHealth,
    Ammo,
    BigAmmo,
    Damage,
    Special,
    Speed,
    SmallParts,
    Parts
};

// GameConfigData::objectiveTypeSprites holds one sprite per value, so a new member needs a sprite
// in the designer data too. GoTo, as 0, is the default of objectives and missions there.
enum class ObjectiveType : int32_t { GoTo, Defend, Attack };

// Upper case matters: EnumFromName<ItemType>("Speed") finds nothing, although the same text is a
// valid PowerUps name.
enum class ItemType : int32_t { SPEED, DAMAGE, SPECIAL };

enum class AchievementName : int32_t {
    achievement_beautifull,
    achievement_the_bigger_they_are_the_harder_they_fall,
    achievement_upgrader,
    achievement_shiny,
    achievement_finish_wave_4,
};

enum class MoveTween : int32_t { MoveTo, ScaleTo, MoveFrom, ScaleFrom, RotateTo, RotateFrom, RotateBy };

enum class FadeTween : int32_t { FadeTo, FadeFrom };

enum class ColorTween : int32_t { ColorTo, ColorFrom };

// Kinds of enemy weapon and the in-game control buttons: named, never taken or stored by an operation.
enum class WeaponType : int32_t {
    Minigun,
    RocketLauncher,
    GrenadeLauncher,
    Shockwave,
    DoubleGun,
    Cannon,
    FlameThrower
};

// Runs in the same order as Keys, so UpButton_InGameInterface and Keys::up are both 0 and the
// special pair are both 5.
enum class Buttons : int32_t {
    UpButton_InGameInterface,
    DownButton_InGameInterface,
    LeftButton_InGameInterface,
    RightButton_InGameInterface,
    JumpButton_InGameInterface,
    SpecialButton_InGameInterface,
};

// Member names in value order, one specialisation per enumeration.
template <class E>
struct EnumTraits;

// The array length is deduced from the names given, not from the enumeration, so the compiler does
// not notice a forgotten name by itself. The expansion ends in its own semicolon, which is why the
// uses below have none.
#define BULWARK_ENUM_NAMES(E, ...)                                                    \
    template <>                                                                       \
    struct EnumTraits<E> {                                                            \
        static constexpr std::string_view typeName = #E;                              \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    };

BULWARK_ENUM_NAMES(EnemyType, "E1Cannon", "E2ShotGun", "E3Rocket", "E4M1Boss", "E5Grenade", "E6M3BigSpider",
                   "E7M2Boss", "H1TAmmo", "H1TSpeed", "H1TDmg", "EnemyTutorial3Boss", "H1THealth",
                   "BipedCannon", "BipedCombiTunCannon", "M9BigBoss", "BipedBoss", "Humanoid1", "Humanoid2",
                   "Humanoid3", "SpiderFlame", "MH1RifleMan", "MH2Grenadier", "MH3Gunner", "MH4LightArtilery",
                   "MH5HeavyGunner", "MH6HeavyArtilery", "MH7FireBat", "M3BigBrother", "M3LitleBrother",
                   "M4Boss1", "M4Boss2", "M5Boss", "M6Boss", "M7Boss", "M8Boss1", "M8Boss2", "M8Boss3")
BULWARK_ENUM_NAMES(PlayerSecondaryWeaponType, "Simple", "Minigun", "RocketLauncher", "Sniper")
BULWARK_ENUM_NAMES(ProjectileType, "SmallBullet", "minigunBullet", "BigBullet", "SmallRocket",
                   "BigSmartRocket", "PlayerBullet", "SmallGrenade", "NPCBullet", "LaserBullet",
                   "ShortBullet", "FriendlyRocket", "Flame")
BULWARK_ENUM_NAMES(ProjectileEffectsOnHit, "BigBulletImpact", "RocketImpact", "MiniGunImpact",
                   "PlayerBulletImpact", "ScoreDeath")
BULWARK_ENUM_NAMES(SceneNames, "TitleScreen", "LevelSelect", "Upgrade", "Game")
BULWARK_ENUM_NAMES(InterfacesName, "TitleScreen", "LevelSelect", "Upgrade", "InGameInterface")
BULWARK_ENUM_NAMES(PopupNames, "ExitPopup", "SettingsPopup", "PausePopup", "LevelCompletedPopup",
                   "GameCompletedPopup", "GameOverPopup", "RevivePopup")
BULWARK_ENUM_NAMES(Keys, "up", "down", "left", "right", "jump", "special")
BULWARK_ENUM_NAMES(PowerUps, "None", "Health", "SmallHealth", "Ammo", "BigAmmo", "Damage", "Special", "Speed",
                   "SmallParts", "Parts")
BULWARK_ENUM_NAMES(ObjectiveType, "GoTo", "Defend", "Attack")
BULWARK_ENUM_NAMES(ItemType, "SPEED", "DAMAGE", "SPECIAL")
BULWARK_ENUM_NAMES(AchievementName, "achievement_beautifull",
                   "achievement_the_bigger_they_are_the_harder_they_fall", "achievement_upgrader",
                   "achievement_shiny", "achievement_finish_wave_4")
BULWARK_ENUM_NAMES(MoveTween, "MoveTo", "ScaleTo", "MoveFrom", "ScaleFrom", "RotateTo", "RotateFrom",
                   "RotateBy")
BULWARK_ENUM_NAMES(FadeTween, "FadeTo", "FadeFrom")
BULWARK_ENUM_NAMES(ColorTween, "ColorTo", "ColorFrom")
BULWARK_ENUM_NAMES(WeaponType, "Minigun", "RocketLauncher", "GrenadeLauncher", "Shockwave", "DoubleGun",
                   "Cannon", "FlameThrower")
BULWARK_ENUM_NAMES(Buttons, "UpButton_InGameInterface", "DownButton_InGameInterface",
                   "LeftButton_InGameInterface", "RightButton_InGameInterface", "JumpButton_InGameInterface",
                   "SpecialButton_InGameInterface")

#undef BULWARK_ENUM_NAMES

// Number of members of an enumeration.
template <class E>
constexpr int EnumCount() {
    return static_cast<int>(EnumTraits<E>::names.size());
}

// True when `value` is one of the members (a cast from stored data may be anything).
template <class E>
constexpr bool IsEnumValue(int32_t value) {
    // A range check is enough because the values run from 0 without gaps. For EnemyType 0 to 36
    // pass, while -1 and 37 fail.
    return value >= 0 && value < EnumCount<E>();
}

// The member name; the number in decimal when the value names no member.
template <class E>
std::string EnumName(E value) {
    const auto v = static_cast<int32_t>(value);
    // The check comes before the cast to size_t, since a negative number would turn into a huge
    // index. ObjectiveType 2 gives "Attack", and a stored 5 gives "5", which EnumFromName will not
    // turn back into a member.
    if (IsEnumValue<E>(v)) return std::string(EnumTraits<E>::names[static_cast<size_t>(v)]);
    return std::to_string(v);
}

// The member of that exact name, if any.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    // The index of the first exact, case-sensitive match becomes the value: "Defend" matches at 1
    // and yields ObjectiveType::Defend. Text that matches nothing gives an empty optional, which
    // the caller must test.
    for (size_t i = 0; i < EnumTraits<E>::names.size(); ++i)
        if (EnumTraits<E>::names[i] == name) return static_cast<E>(static_cast<int32_t>(i));
    return std::nullopt;
}

// Resource names: the popup template is "Popups/" + the member name, the interface is its member name.
inline std::string PopupResourceName(PopupNames popup) {
    // Returns the bare member name, such as "ExitPopup"; no folder is added here.
    return EnumName(popup);
}
inline std::string InterfaceResourceName(InterfacesName name) {
    return EnumName(name);
}

// This counts the names while the next line checks the last member's value, so a member or name
// added on one side only stops the build. Two names swapped within the list would still pass.
static_assert(EnumCount<EnemyType>() == 37);
static_assert(static_cast<int>(EnemyType::M8Boss3) == 36);
static_assert(static_cast<int>(PowerUps::Parts) == 9);
static_assert(static_cast<int>(ProjectileType::Flame) == 11);
static_assert(EnumCount<ProjectileType>() == 12);
static_assert(EnumCount<PopupNames>() == 7);

}  // namespace bulwark
