// The designers' configuration file and its validation.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
#include "shell/GameConfig.h"
#include "shell/GameSaves.h"

using namespace bulwark;
using Json = nlohmann::json;

namespace {

// Reads the real file afresh as an editable tree, so the error cases start from data that is known
// to load. The read check does not end the function; text that is not JSON would then make parse
// throw.
Json ShippedConfig() {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(GameConfigData::DefaultPath(), text));
    return Json::parse(text);
}

// Runs the tree through the loader as text and returns the message, or an empty string when it is
// accepted. Only ConfigError is caught, so another exception type escapes and fails the test. The
// second argument is the name that the messages begin with.
std::string ErrorOf(const Json& j) {
    try {
        GameConfigData::FromJsonText(j.dump(), "content/game_config.json");
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(GameConfigFile, ShippedFileLoadsAndFitsTheGame) {
    const GameConfigData c = GameConfigData::FromFile(GameConfigData::DefaultPath());
    // Fatal, so a file with too few suits ends the test before the per-suit checks.
    ASSERT_GE(c.playerProperties.size(), 5u);
    EXPECT_GE(c.characterSprites.size(), 5u);
    EXPECT_GE(c.objectiveTypeSprites.size(), 3u);
    EXPECT_GE(c.missions.size(), 8u);
    for (const auto& p : c.playerProperties) {
        const auto& d = p.deffensiveProperties;
        EXPECT_GT(p.life, 0) << p.name;
        // The tables need one entry more than there are prices, since level 0 costs nothing and
        // each purchase moves one level up. Seven prices therefore lead to levels 0 to 7, which
        // takes eight entries.
        EXPECT_GT(d.primaryWeaponProperties.damage.size(), d.upgradePrice.size()) << p.name;
        EXPECT_GT(d.specialWeaponProperties.damage.size(), d.upgradePrice.size()) << p.name;
        EXPECT_GT(d.suitProperties.life.size(), d.armorPrice.size()) << p.name;
        EXPECT_GE(p.skins.size(), 2u) << p.name;
    }
    for (int w = 0; w < 5; ++w)
        ASSERT_NE(c.SecondaryWeaponTable(w), nullptr);
    EXPECT_GT(c.offensiveProperties.secondaryWeaponProperties.damage.size(),
              c.offensiveProperties.gunWeaponPrices.size());
    // The objective type serves directly as the index, which fits because its values run from 0 to
    // 2. A further kind would need a longer array here.
    bool kinds[3] = {};
    for (const auto& m : c.missions)
        for (const auto& o : m.objectives)
            kinds[static_cast<int>(o.objectiveType)] = true;
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]) << "every objective kind is played";
    // The save's default suit prices line up with the five suits of the configuration.
    EXPECT_EQ(GameSaves().money.size(), 5u);
}

// Indices 4 and 5 sit on either side of the last suit, so this test relies on the shipped file
// having exactly five. Adding a suit there means changing the second one.
TEST(GameConfigFile, CheckedLookupsBySaveIndices) {
    const GameConfigData c = GameConfigData::FromFile(GameConfigData::DefaultPath());
    EXPECT_NE(c.Player(4), nullptr);
    EXPECT_EQ(c.Player(5), nullptr);
    EXPECT_EQ(c.Player(-1), nullptr);
    EXPECT_NE(c.MissionAt(0), nullptr);
    EXPECT_EQ(c.MissionAt(1000), nullptr);
    EXPECT_NE(c.ObjectiveAt(0, 0), nullptr);
    EXPECT_EQ(c.ObjectiveAt(0, 99), nullptr);
    EXPECT_EQ(c.ObjectiveAt(99, 0), nullptr);
    EXPECT_EQ(c.SecondaryWeaponTable(5), nullptr);
    ASSERT_NE(c.Skin(0, 0), nullptr);
    EXPECT_EQ(*c.Skin(0, 0), c.playerProperties[0].skins[0]);
    EXPECT_EQ(c.Skin(0, -1), nullptr);
    // The suit index is checked before its skins are looked at: suit 7 does not exist, although
    // skin 0 would be valid for an existing suit.
    EXPECT_EQ(c.Skin(7, 0), nullptr);
}

TEST(GameConfigFile, ComponentTakesTheData) {
    GameConfig config;
    config.LoadFromFile(GameConfigData::DefaultPath());
    // The cast limits the comparison to the data part that the component inherits.
    EXPECT_EQ(static_cast<const GameConfigData&>(config),
              GameConfigData::FromFile(GameConfigData::DefaultPath()));
    // A failed load keeps the old contents.
    EXPECT_THROW(config.LoadFromFile("/no/such/file.json"), ConfigError);
    EXPECT_EQ(config.playerProperties.size(), 5u);
}

TEST(GameConfigFile, ErrorsNameTheFileTheFieldAndTheExpectation) {
    const Json good = ShippedConfig();
    // The unedited file must pass first; otherwise a message below could stem from the file and
    // not from the edit.
    ASSERT_EQ(ErrorOf(good), "");
    const struct {
        const char* what;
        std::function<void(Json&)> edit;
        const char* message;
    } cases[] = {
        {"missing field", [](Json& j) { j["playerProperties"][2].erase("life"); },
         "content/game_config.json: playerProperties[2].life: missing"},
        {"unknown field", [](Json& j) { j["missions"][0]["nmae"] = "x"; },
         "content/game_config.json: missions[0].nmae: unknown field"},
        {"wrong type", [](Json& j) { j["playerProperties"][0]["speed"] = "fast"; },
         "content/game_config.json: playerProperties[0].speed: expected a number"},
        {"bad objective type", [](Json& j) { j["missions"][1]["objectives"][0]["objectiveType"] = "Escort"; },
         "content/game_config.json: missions[1].objectives[0].objectiveType: expected one of GoTo, Defend, "
         "Attack, "
         "got \"Escort\""},
        {"integer expected",
         [](Json& j) { j["offensiveProperties"]["rocketsWeaponProperties"]["ammo"][1] = 2.5; },
         "content/game_config.json: offensiveProperties.rocketsWeaponProperties.ammo[1]: expected an "
         "integer"},
        {"uneven weapon table",
         [](Json& j) {
             // Removes one of the seven range entries while damage keeps all seven, hence the 6 in
             // the message. The damage table sets the length that the others must match.
             j["playerProperties"][1]["deffensiveProperties"]["primaryWeaponProperties"]["range"].erase(0);
         },
         "content/game_config.json: playerProperties[1].deffensiveProperties.primaryWeaponProperties.range: "
         "expected 7 levels like damage, got 6"},
        {"table too short for the shop",
         [](Json& j) {
             auto& a = j["playerProperties"][0]["deffensiveProperties"]["armorPrice"];
             // Fills up to seven prices instead of adding a fixed number, so the expected minimum
             // of 8 does not depend on how many the file ships with.
             while (a.size() < 7)
                 a.push_back(100);
         },
         "content/game_config.json: playerProperties[0].deffensiveProperties.suitProperties.life: expected "
         "at least 8"},
        {"shoulder table too short",
         [](Json& j) {
             auto& a = j["offensiveProperties"]["sniperWeaponPrices"];
             // The same rule for a shoulder weapon: eight prices call for nine damage entries.
             while (a.size() < 8)
                 a.push_back(100);
         },
         "content/game_config.json: offensiveProperties.sniperWeaponProperties.damage: expected at least 9"},
        {"skins without prices", [](Json& j) { j["playerProperties"][3]["skinPrice"].erase(0); },
         "content/game_config.json: playerProperties[3].skinPrice: expected one price per skin"},
        {"too few suits", [](Json& j) { j["playerProperties"].erase(4); },
         "content/game_config.json: playerProperties: expected at least 5 suits"},
        {"too few objective icons", [](Json& j) { j["objectiveTypeSprites"].erase(2); },
         "content/game_config.json: objectiveTypeSprites: expected at least 3 icons"},
        {"map position", [](Json& j) { j["missions"][4]["missionMapPos"] = Json::array({1}); },
         "content/game_config.json: missions[4].missionMapPos: expected [x, y]"},
        {"negative kills", [](Json& j) { j["missions"][0]["objectives"][1]["enemyNumber"] = -3; },
         "content/game_config.json: missions[0].objectives[1].enemyNumber: expected 0 or more"},
        {"not an object", [](Json& j) { j = Json::array(); },
         "content/game_config.json: (top level): expected an object"},
    };
    for (const auto& c : cases) {
        // Each case edits its own copy, so one edit cannot leak into the next.
        Json j = good;
        c.edit(j);
        const std::string error = ErrorOf(j);
        // An accepted edit yields an empty string, which cannot start with the message, so a
        // missing error fails here too.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
    try {
        // ErrorOf always dumps a complete tree, so text that breaks off midway has to be passed in
        // directly.
        GameConfigData::FromJsonText("{ \"missions\": [", "content/game_config.json");
        ADD_FAILURE();
    } catch (const ConfigError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("content/game_config.json: (top level): expected valid JSON", 0), 0u);
    }
    try {
        GameConfigData::FromFile("/no/such/config.json");
        ADD_FAILURE();
    } catch (const ConfigError& e) {
        // A missing file is reported as a ConfigError in the same form as a bad field, with the
        // path given by the caller in front.
        EXPECT_EQ(std::string(e.what()), "/no/such/config.json: (top level): expected a readable file");
    }
}
