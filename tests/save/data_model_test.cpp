// The data model: defaults of a new record, the enumerations, the checked index helpers and the
// JSON form of a save.
#include <gtest/gtest.h>

#include "shell/GameEnums.h"
#include "shell/GameSaves.h"
#include "shell/SafeIndex.h"
#include "shell/SaveJson.h"

using namespace bulwark;

// Pins the value of a freshly constructed record, field by field. Loading partial JSON falls back
// on these same defaults, so changing one here also changes what an incomplete save turns into.
TEST(GameSavesDefaults, NewRecord) {
    const GameSaves s;
    EXPECT_EQ(s.currentPlayer, 0);
    EXPECT_EQ(s.currentMenuPlayer, 0);
    EXPECT_EQ(s.currentSecondaryWeapon, 0);
    EXPECT_EQ(s.currentMenuSecondaryWeapon, 0);
    EXPECT_EQ(s.fxVolume, 1.0f);
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_EQ(s.currentMission, 0);
    EXPECT_EQ(s.currentObjective, 0);
    EXPECT_EQ(s.parts, 0);
    EXPECT_EQ(s.highScore, 0.0f);
    EXPECT_FALSE(s.tutorialSeen);
    EXPECT_FALSE(s.tutorialMenu);
    EXPECT_TRUE(s.consent);
    EXPECT_FALSE(s.consentGiven);

    // The size check must be fatal, because the loop below indexes the vector up to 24 without a
    // check of its own.
    ASSERT_EQ(s.missionsLocked.size(), 25u);
    EXPECT_EQ(s.missionsLocked[0], 0);
    for (size_t i = 1; i < 25; ++i)
        EXPECT_EQ(s.missionsLocked[i], 1) << i;
    EXPECT_EQ(s.money, std::vector<float>(5, 0.0f));
    EXPECT_EQ(s.level, std::vector<int32_t>(5, 1));
    EXPECT_EQ(s.levelPoints, std::vector<int32_t>(5, 0));
    EXPECT_EQ(s.levelExperience, (std::vector<int32_t>{0,     300,   600,    1200,   2400,   4800,  7200,
                                                       12000, 22000, 33000,  44000,  55000,  66000, 77000,
                                                       88000, 99000, 110000, 121000, 132000, 143000}));
    // The first two suits start out owned, unlike the weapon tables below, where only entry 0 is
    // set.
    std::vector<int32_t> owned(20, 0);
    owned[0] = owned[1] = 1;
    EXPECT_EQ(s.characterOwned, owned);
    std::vector<int32_t> prices(20, 0);
    prices[0] = prices[1] = 1;
    prices[2] = 10;
    prices[3] = 15;
    prices[4] = 20;
    EXPECT_EQ(s.charactersPrices, prices);
    // The shared starting pattern of the weapon and skin tables: a 1 in entry 0 and zeros in the
    // other nineteen. It serves both owned flags and prices, here and in the suit loop below.
    std::vector<int32_t> first(20, 0);
    first[0] = 1;
    // The list holds pointers, so the loop compares the record's own vectors without copying them.
    // A failure does not say which table differed, since the loop prints no name.
    for (const auto* a : {&s.secondaryWeaponsOwned, &s.secondaryWeaponsPrices, &s.gunWeaponPrices,
                          &s.minigunWeaponsPrices, &s.sniperWeaponsPrices})
        EXPECT_EQ(*a, first);
    for (const auto* l : {&s.currentPrimaryWeapon, &s.currentGunWeapon, &s.currentMinigunWeapon,
                          &s.currentSniperWeapon, &s.currentRocketWeapon, &s.currentRifleWeapon})
        EXPECT_EQ(l->level, 0);

    ASSERT_EQ(s.playerProperties.size(), 20u);
    for (const auto& p : s.playerProperties) {
        EXPECT_EQ(p.selectedSkin, 0);
        for (const auto* l : {&p.armorLevel, &p.specialLevel, &p.primaryWeaponLevel, &p.specialWeaponLevel,
                              &p.currentSpecialWeapon, &p.currentSkin})
            EXPECT_EQ(l->level, 0);
        for (const auto* a : {&p.armorPrices, &p.skinOwned, &p.primaryWeaponsOwned, &p.sniperWeaponsOwned,
                              &p.minigunWeaponsOwned, &p.specialWeaponsOwned})
            EXPECT_EQ(*a, first);
    }
}

// Each level is an object with a single number inside, so this guards against suits or weapons
// sharing one. If they did, the write to suit 2 would show up in the other nineteen suits as well.
TEST(GameSavesDefaults, LevelsAreSeparateObjects) {
    GameSaves s;
    s.playerProperties[2].armorLevel.level = 3;
    for (size_t i = 0; i < s.playerProperties.size(); ++i) {
        const auto& p = s.playerProperties[i];
        EXPECT_EQ(p.armorLevel.level, i == 2 ? 3 : 0);
        EXPECT_EQ(p.specialLevel.level, 0);
    }
    s.currentGunWeapon.level = 2;
    EXPECT_EQ(s.currentRocketWeapon.level, 0);
    EXPECT_EQ(s.currentPrimaryWeapon.level, 0);
}

// Collects the names in the order ForEachField visits them and pins the count along with four
// positions. A field inserted in the middle moves names[31] and the total, so the test fails even
// if the first and last names stay put.
TEST(GameSavesDefaults, FieldListMatchesTheSaveLayout) {
    std::vector<std::string> names;
    GameSaves s;
    GameSaves::ForEachField(s, [&](std::string_view n, auto&) { names.emplace_back(n); });
    ASSERT_EQ(names.size(), 33u);
    EXPECT_EQ(names.front(), "currentPlayer");
    EXPECT_EQ(names[4], "playerProperties");
    EXPECT_EQ(names[31], "minigunWeaponsPrices");
    EXPECT_EQ(names.back(), "sniperWeaponsPrices");
    // Suits have a visitor of their own, so their thirteen fields are counted apart from the
    // record's 33. Here the record's visitor passes playerProperties as one field.
    size_t suitFields = 0;
    GameSaves::PlayerProperties::ForEachField(s.playerProperties[0],
                                              [&](std::string_view, auto&) { ++suitFields; });
    EXPECT_EQ(suitFields, 13u);
}

// The same weapons are numbered in two ways: five entries in one numbering and three in the
// menu's. Index 1 means the rocket weapon in the first but the minigun in the second, so an index
// must not pass between them unconverted. Comparing addresses proves that the result points into
// this record and is not a copy.
TEST(GameSavesDefaults, ShoulderWeaponLevelsByBothNumberings) {
    GameSaves s;
    EXPECT_EQ(s.SecondaryWeaponLevel(0), &s.currentGunWeapon);
    EXPECT_EQ(s.SecondaryWeaponLevel(1), &s.currentRocketWeapon);
    EXPECT_EQ(s.SecondaryWeaponLevel(2), &s.currentMinigunWeapon);
    EXPECT_EQ(s.SecondaryWeaponLevel(3), &s.currentRifleWeapon);
    EXPECT_EQ(s.SecondaryWeaponLevel(4), &s.currentSniperWeapon);
    EXPECT_EQ(s.MenuSecondaryWeaponLevel(0), &s.currentGunWeapon);
    EXPECT_EQ(s.MenuSecondaryWeaponLevel(1), &s.currentMinigunWeapon);
    EXPECT_EQ(s.MenuSecondaryWeaponLevel(2), &s.currentSniperWeapon);
    for (int bad : {-1, 5, 1 << 30})
        EXPECT_EQ(s.SecondaryWeaponLevel(bad), nullptr);
    // 3 and 4 are valid in the five-entry numbering, yet the menu lookup must answer null for
    // them.
    for (int bad : {-1, 3, 4})
        EXPECT_EQ(s.MenuSecondaryWeaponLevel(bad), nullptr);
}

// Fixes the numbers behind the names. Inserting or reordering an enumerator shifts the later ones,
// and a table or file that holds the plain number would then mean something else.
TEST(GameEnums, ValuesAndNames) {
    EXPECT_EQ(static_cast<int>(EnemyType::E1Cannon), 0);
    EXPECT_EQ(static_cast<int>(EnemyType::MH7FireBat), 26);
    EXPECT_EQ(static_cast<int>(EnemyType::M8Boss3), 36);
    EXPECT_EQ(static_cast<int>(ProjectileType::minigunBullet), 1);
    EXPECT_EQ(static_cast<int>(PowerUps::SmallParts), 8);
    EXPECT_EQ(static_cast<int>(ObjectiveType::Attack), 2);
    EXPECT_EQ(static_cast<int>(ItemType::SPECIAL), 2);
    EXPECT_EQ(static_cast<int>(AchievementName::achievement_finish_wave_4), 4);
    EXPECT_EQ(static_cast<int>(MoveTween::RotateBy), 6);
    EXPECT_EQ(static_cast<int>(Buttons::SpecialButton_InGameInterface), 5);
    EXPECT_EQ(static_cast<int>(WeaponType::FlameThrower), 6);
    // Checked at compile time, so a change of the underlying type stops the build before a test
    // runs.
    static_assert(sizeof(EnemyType) == 4 && sizeof(PopupNames) == 4);

    EXPECT_EQ(PopupResourceName(PopupNames::LevelCompletedPopup), "LevelCompletedPopup");
    EXPECT_EQ(InterfaceResourceName(InterfacesName::InGameInterface), "InGameInterface");
    EXPECT_EQ(EnumName(EnemyType::M3LitleBrother), "M3LitleBrother");
    // A value without a name prints as its number, so EnumName gives usable text even for a number
    // outside the enumeration.
    EXPECT_EQ(EnumName(static_cast<PopupNames>(42)), "42");
    EXPECT_EQ(EnumFromName<PopupNames>("RevivePopup"), PopupNames::RevivePopup);
    EXPECT_EQ(EnumFromName<InterfacesName>("TitleScreen"), InterfacesName::TitleScreen);
    EXPECT_EQ(EnumFromName<SceneNames>("Game"), SceneNames::Game);
    // Names match by exact case, and a miss is an empty optional rather than a default value.
    EXPECT_FALSE(EnumFromName<PopupNames>("revivepopup").has_value());
    // Every name maps back to its own value.
    for (int i = 0; i < EnumCount<EnemyType>(); ++i)
        EXPECT_EQ(static_cast<int>(*EnumFromName<EnemyType>(EnumName(static_cast<EnemyType>(i)))), i);
    // Keys runs from 0 to 5, so 6 is the first value past the end.
    EXPECT_TRUE(IsEnumValue<Keys>(5));
    EXPECT_FALSE(IsEnumValue<Keys>(6));
    EXPECT_FALSE(IsEnumValue<Keys>(-1));
}

// Three ways to treat a bad index appear here. At gives null, ValueAt gives the caller's fallback,
// and the Clamp functions move to the nearest valid entry: with three entries, -5 becomes 0 and 99
// becomes 2.
TEST(SafeIndex, CheckedAccessNeverLeavesTheTable) {
    std::vector<int> t{10, 20, 30};
    const std::vector<int>& ct = t;
    const std::vector<int> empty;
    EXPECT_EQ(*At(t, 1), 20);
    EXPECT_EQ(At(ct, 3), nullptr);
    EXPECT_EQ(At(t, -1), nullptr);
    // Cut down to 32 bits, this index would be 0 and would look valid, so the range check has to
    // see its full width.
    EXPECT_EQ(At(t, int64_t{1} << 40), nullptr);
    EXPECT_EQ(At(empty, 0), nullptr);
    EXPECT_EQ(ValueAt(t, 2, -1), 30);
    EXPECT_EQ(ValueAt(t, 7, -1), -1);
    EXPECT_EQ(ClampIndex(t, -5), 0);
    EXPECT_EQ(ClampIndex(t, 99), 2);
    // An empty table has no nearest entry, so ClampIndex answers -1, which callers must not use as
    // a subscript. The pointer and value forms give null and the fallback in the same case.
    EXPECT_EQ(ClampIndex(empty, 0), -1);
    EXPECT_EQ(*ClampedAt(t, 99), 30);
    EXPECT_EQ(ClampedAt(empty, 0), nullptr);
    EXPECT_EQ(ClampedValueAt(t, -3, 0), 10);
    EXPECT_EQ(ClampedValueAt(empty, 4, 7), 7);
    EXPECT_TRUE(SetAt(t, 0, 5));
    // Index 3 is one past the end. SetAt refuses it rather than growing the table, as the
    // comparison below confirms.
    EXPECT_FALSE(SetAt(t, 3, 5));
    EXPECT_EQ(t, (std::vector<int>{5, 20, 30}));
    *At(t, 2) = 1;
    EXPECT_EQ(t[2], 1);

    // A hostile save's indices against the record's own tables.
    GameSaves s;
    s.currentPlayer = 1000000;
    s.playerProperties[0].selectedSkin = -4;
    EXPECT_EQ(At(s.playerProperties, s.currentPlayer), nullptr);
    EXPECT_EQ(ValueAt(s.money, s.currentPlayer, 0.0f), 0.0f);
    EXPECT_EQ(ValueAt(s.playerProperties[0].skinOwned, s.playerProperties[0].selectedSkin, 0), 0);
}

TEST(SaveJson, RoundTripAndPartialInput) {
    GameSaves s;
    s.parts = 9;
    s.fxVolume = 0.1f;
    // JSON has no literal for NaN or infinity, so both need a special form in the text. A float
    // vector holding them shows whether that form survives the trip back.
    s.money = {1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    // Two suits instead of the default twenty show that the array length comes from the text.
    s.playerProperties.resize(2);
    s.playerProperties[1].currentSkin.level = 3;
    const std::string text = SaveToJsonText(s);
    // Widened to double and printed in full, 0.1f would read 0.10000000149011612.
    EXPECT_NE(text.find("\"fxVolume\": 0.1,"), std::string::npos) << "floats print in their shortest form";
    const GameSaves back = SaveFromJsonText(text);
    EXPECT_EQ(back.parts, 9);
    EXPECT_EQ(back.fxVolume, 0.1f);
    ASSERT_EQ(back.money.size(), 3u);
    // NaN is unequal even to itself, so the money values are checked one by one instead of
    // comparing the whole vector.
    EXPECT_TRUE(std::isnan(back.money[1]));
    EXPECT_EQ(back.money[2], std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.playerProperties, s.playerProperties);

    // Missing fields keep defaults; a given suit starts from a new suit.
    const GameSaves partial = SaveFromJsonText(R"({"parts": 4, "playerProperties": [{"selectedSkin": 2}]})");
    EXPECT_EQ(partial.parts, 4);
    EXPECT_EQ(partial.levelExperience, GameSaves().levelExperience);
    // An array in the text replaces the default one whole: one suit given means one suit in the
    // result, not twenty.
    ASSERT_EQ(partial.playerProperties.size(), 1u);
    EXPECT_EQ(partial.playerProperties[0].selectedSkin, 2);
    EXPECT_EQ(partial.playerProperties[0].skinOwned, GameSaves::PlayerProperties().skinOwned);
    EXPECT_EQ(SaveFromJsonText("{}"), GameSaves());
}

// Each case pairs a rejected text with the start of its message, which gives the path down to the
// array index. 4294967296 is 2 to the 32nd and would wrap to 0 if narrowed, while 1e300 is a valid
// double but too large for a float. -1.0 is refused because its notation makes it a floating-point
// number, despite its whole value.
TEST(SaveJson, RefusesUnknownFieldsAndWrongTypesNamingThePath) {
    const struct {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"partz": 1})", "partz: unknown field"},
        {R"({"parts": 1.5})", "parts: expected a 32-bit integer"},
        {R"({"parts": 4294967296})", "parts: expected a 32-bit integer"},
        {R"({"parts": "3"})", "parts: expected a 32-bit integer"},
        {R"({"consent": 1})", "consent: expected true or false"},
        {R"({"fxVolume": "loud"})", "fxVolume: expected a number"},
        {R"({"fxVolume": 1e300})", "fxVolume: expected a number within the range"},
        {R"({"money": {"a": 1}})", "money: expected an array"},
        {R"({"money": [1, true]})", "money[1]: expected a number"},
        {R"({"currentGunWeapon": 3})", "currentGunWeapon: expected an object"},
        {R"({"currentGunWeapon": {"lvl": 3}})", "currentGunWeapon.lvl: unknown field"},
        {R"({"playerProperties": [{}, {"armorLevel": {"level": -1.0}}]})",
         "playerProperties[1].armorLevel.level: expected a 32-bit integer"},
        {R"({"playerProperties": [{"skinOwned": [1, null]}]})", "playerProperties[0].skinOwned[1]: expected"},
        {"[1, 2]", "(top level): expected an object"},
        {"{\"parts\": ", "(top level): expected a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            SaveFromJsonText(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const SaveJsonError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // path must come first, and the wording after the given part may vary.
            EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << c.json << " -> " << e.what();
        }
    }
    // A refused change leaves the record as it was.
    GameSaves s;
    // One good field travels with one unknown field, and parts must still be 0 afterwards. Callers
    // can therefore keep using the record after catching the error.
    EXPECT_THROW(ApplySaveJson(nlohmann::json::parse(R"({"parts": 5, "bogus": 1})"), s), SaveJsonError);
    EXPECT_EQ(s.parts, 0);
}
