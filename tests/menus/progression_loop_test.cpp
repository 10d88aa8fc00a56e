// The whole loop between missions on one new save: a mission won and banked, the spoils spent on the
// upgrade screen and the overlay, the next mission chosen on the map and won, and every change read
// back from the save file by the save tool.
#include <nlohmann/json.hpp>

#include "ProgressScene.h"
#include "app/RunSupport.h"
#include "menus/ProgressRules.h"

namespace bulwark::test {
namespace {

class ProgressionLoopTest : public ProgressScene {
protected:
    // A won mission, banked as the result popup banks it: the mission's tallies into the save, the
    // next mission unlocked and made current, saved, and back to the menu.
    void WinMission(int parts, int upgradePoints) {
        ASSERT_EQ(world.activeSceneName(), "Stage1");
        // The loading screen has gone and the mission runs a while.
        world.StepSeconds(1.5f);
        GameController& gc = *GameController::current;
        gc.currentParts = parts;
        gc.currentUpgradePoints = upgradePoints;
        GameSaves& s = saves();
        s.parts += gc.currentParts;
        s.levelPoints[static_cast<size_t>(s.currentPlayer)] += gc.currentUpgradePoints;
        gc.currentParts = 0;
        gc.currentUpgradePoints = 0;
        s.currentMission += 1;
        s.currentObjective = 0;
        s.missionsLocked[static_cast<size_t>(s.currentMission)] = 0;
        GameController::current->GetGameStatus()->SaveGameStatus();
        GameController::current->GetAssetsController()->LoadNewScene(SceneNames::TitleScreen, true);
        ASSERT_TRUE(StepUntil(
            world, [&] { return world.activeSceneName() == "1_MainMenu"; }, 4.0f));
        world.StepSeconds(0.5f);
    }

    nlohmann::json Dump() {
        const std::string tool = std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark-save";
        SaveController::FinishWrites();
        Outcome r = RunCommand(Quote(tool) + " dump " + Quote(SavePath()), folder);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false);
    }
};

TEST_F(ProgressionLoopTest, WinSpendChooseTheNextMissionWinAgainAndTheSaveShowsEveryChange) {
    // A new save, but for the menu tutorial, which marks itself seen as the menu opens.
    GameSaves fresh;
    fresh.tutorialSeen = true;
    ASSERT_EQ(saves(), fresh);

    // Mission 1 from the upgrade screen's next-mission button.
    Open();
    ASSERT_TRUE(Click("NextMissionButton"));
    ASSERT_TRUE(StepUntil(
        world, [&] { return world.activeSceneName() == "Stage1"; }, 3.0f));
    EXPECT_EQ(saves().currentMission, 0);
    WinMission(40, 2);

    // Spend: the minigun from the shop with parts, one armour level from the overlay with a point.
    Open();
    ASSERT_TRUE(Click("SecondaryWeaponButton"));
    world.StepSeconds(0.3f);
    ASSERT_TRUE(Click("BrowseRightButton"));
    const int32_t minigun = saves().secondaryWeaponsPrices[1];
    ASSERT_TRUE(Click("SecondaryBuyButton"));
    ASSERT_TRUE(Click("SecondaryBuyButton"));
    EXPECT_EQ(saves().currentSecondaryWeapon, ShopWeaponKind(1));
    ASSERT_TRUE(Click("OverlayButton"));
    ASSERT_TRUE(Click("OverlayArmorButton"));
    // Mission 2 on the map, and off to play it.
    ASSERT_TRUE(Click("MissionPanel1"));
    ASSERT_TRUE(Click("StartMissionButton"));
    ASSERT_TRUE(StepUntil(
        world, [&] { return world.activeSceneName() == "Stage1"; }, 3.0f));
    EXPECT_EQ(saves().currentMission, 1);
    WinMission(25, 1);

    const nlohmann::json dumped = Dump();
    ASSERT_TRUE(dumped.is_object()) << dumped.dump();
    const nlohmann::json& record = dumped.contains("GameSaves") ? dumped["GameSaves"] : dumped;
    EXPECT_EQ(record["parts"], 40 - minigun + 25);
    EXPECT_EQ(record["levelPoints"][0], 2 - 1 + 1);
    EXPECT_EQ(record["currentMission"], 2);
    EXPECT_EQ(record["currentObjective"], 0);
    EXPECT_EQ(record["missionsLocked"][1], 0);
    EXPECT_EQ(record["missionsLocked"][2], 0);
    EXPECT_EQ(record["missionsLocked"][3], 1);
    EXPECT_EQ(record["secondaryWeaponsOwned"][1], 1);
    EXPECT_EQ(record["currentSecondaryWeapon"], ShopWeaponKind(1));
    EXPECT_EQ(record["playerProperties"][0]["armorLevel"]["level"], 1);
}

}  // namespace
}  // namespace bulwark::test
