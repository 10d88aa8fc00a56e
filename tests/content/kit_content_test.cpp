// The shoulder weapons', shields' and allies' content: the game's files read whole, and a bad field is
// named with its path and what was expected.

#include <gtest/gtest.h>

#include <string>

#include "content/AllyDefs.h"
#include "content/ShieldContent.h"
#include "content/ShoulderWeaponDefs.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

// Checks the content records for shoulder weapons, shields and allies from two sides: the game's
// own files must load, and small broken texts must raise a ConfigError that names the field.
// ErrorOf reads a text into a default record and returns the error message, or "(no error)" when
// the read succeeds, so a complaint that never comes fails the search for it.
template <class Def>
std::string ErrorOf(const std::string& text) {
    try {
        Def def;
        DataReader("test.json").Read(DataReader::ParseText(text, "test.json"), "", def);
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "(no error)";
}

// Runs on the real content, so changing the number of weapons or moving Sniper from the last place
// fails here.
TEST(KitContentTest, TheGamesFilesRead) {
    const ShoulderWeaponsDef shoulder = LoadShoulderWeaponsDef();
    ASSERT_EQ(shoulder.weapons.size(), 5u);
    EXPECT_EQ(shoulder.weapons[4].name, "Sniper");
    EXPECT_NE(LoadShieldContentDef().For("heavy"), nullptr);
    const AllyContentDef allies = LoadAllyContentDef();
    EXPECT_FALSE(allies.squad.soldiers.empty());
    EXPECT_FALSE(allies.arena.empty());
}

TEST(KitContentTest, ComplaintsNameTheFieldPathAndTheExpectation) {
    const std::string weapon = R"({"name": "Gun"})";
    // Holds four weapons, not five. The case below adds the fifth, so the count is right and the
    // zero cooldown at index 4 is what gets reported.
    const std::string five = weapon + "," + weapon + "," + weapon + "," + weapon;
    EXPECT_NE(ErrorOf<ShoulderWeaponsDef>(R"({"weapons": [)" + weapon + "]}")
                  .find("test.json: weapons: expected 5 weapons"),
              std::string::npos);
    EXPECT_NE(
        ErrorOf<ShoulderWeaponsDef>(R"({"weapons": [)" + five + R"(, {"name": "X", "cooldownDuration": 0}]})")
            .find("test.json: weapons[4].cooldownDuration: expected a number above 0"),
        std::string::npos);
    EXPECT_NE(ErrorOf<ShieldContentDef>(R"({"shields": [{"enemy": "heavy", "hp": 10, "radius": -1}]})")
                  .find("test.json: shields[0].radius: expected a radius above 0"),
              std::string::npos);
    // The record is read as the top level, so the field path has no prefix. The limits run from 10
    // down to -10, which puts the maximum first.
    EXPECT_NE(ErrorOf<SquadPlacementDef>(R"({"position": [0, 0, 0], "rotationLimits": [10, -10]})")
                  .find("test.json: rotationLimits: expected the minimum first"),
              std::string::npos);
    EXPECT_NE(ErrorOf<SoldierDef>(R"({"body": [{"name": "Hips", "pivot": true}]})")
                  .find("expected a pivot named Torso"),
              std::string::npos);
    // The body is empty as well, yet the complaint has to be about the ammo.
    EXPECT_NE(ErrorOf<SoldierDef>(R"({"body": [], "ammo": 0})").find("test.json: ammo: expected at least 1"),
              std::string::npos);
}

}  // namespace
}  // namespace bulwark::test
