// The menu stage: the dummy of the equipped suit walks (real physics, keyboard) into the showcases'
// trigger volumes, the start zone, the auto-start zone and the cover arrow; the turntable, the menu
// camera's glides, the skin shop and the two weapon panels bought with experience.
#include "ProgressScene.h"
#include "menus/ArmorTrigger.h"
#include "menus/MenuCamera.h"
#include "menus/ProgressRules.h"
#include "menus/SlidingPanel.h"
#include "platform/input/Input.h"

namespace bulwark::test {
namespace {

// Exercises the menu stage in the scene that ProgressScene boots: keys and touches are injected,
// the world is stepped, and the outcome is read from the save, the panels and the scene name. Walk
// is the shared driver for the showcase and zone tests, while the shop and panel tests click
// buttons by name. Tests that need the upgrade screen call Open first, because its buttons and
// panels are what they read. Injected input is static state that outlives a test, so TearDown
// clears it before the scene goes.
class MenuStageTest : public ProgressScene {
protected:
    void TearDown() override {
        Input::Reset();
        ProgressScene::TearDown();
    }
    // Holds a key down until `done` holds (or `seconds` passed), then lets it go.
    bool Walk(KeyCode key, const std::function<bool()>& done, float seconds = 4) {
        // The key is let go even when the wait runs out, and two more frames let the release reach
        // the world before the caller goes on.
        Input::InjectKeyDown(key);
        const bool reached = StepUntil(world, done, seconds);
        Input::InjectKeyUp(key);
        world.StepFrames(2);
        return reached;
    }
    // Looks the dummy up afresh on each call, so no reference is held across a swap of the dummy's
    // object.
    MenuDummy& Dummy() {
        MenuDummy* d = MenuDummy::Live(world);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    bool SuitPanelIn(UpgradeScreenController& s) { return s.weaponsUpgradePanel->isIn(); }
};

TEST_F(MenuStageTest, TheStageHoldsFiveShowcasesAndTheDummyOfTheEquippedSuit) {
    EXPECT_EQ(world.FindObjectsWithTag("ArmorIndexZone").size(), 5u);
    for (const char* tag : {"StartZone", "AutoStart", "CoverArrow"})
        EXPECT_NE(world.FindWithTag(tag), nullptr) << tag;
    ASSERT_NE(world.Find("PlayerCam"), nullptr);
    EXPECT_NE(world.Find("PlayerCam")->GetComponent<MenuCamera>(), nullptr);
    EXPECT_EQ(Dummy().suit, saves().currentPlayer);
    // Owned suits stand behind clear glass, the others behind locked glass with the lock sign.
    for (ArmorTrigger* showcase : world.FindObjectsOfType<ArmorTrigger>()) {
        // The save keeps ownership as a number, so it is compared with 0 to get the flag the glass
        // and the lock sign are checked against.
        const bool owned = saves().characterOwned[static_cast<size_t>(showcase->armorNr)] != 0;
        EXPECT_EQ(showcase->shownOwned(), owned) << showcase->armorNr;
        EXPECT_EQ(showcase->lockSign->activeSelf(), !owned) << showcase->armorNr;
        // The equipped suit's figure is off in its own showcase, since that suit is already out on
        // the stage as the dummy.
        EXPECT_EQ(showcase->character->activeSelf(), showcase->armorNr != saves().currentPlayer);
    }
}

TEST_F(MenuStageTest, WalkingIntoAnotherSuitsShowcaseOpensItsPanelAndWalkingOutClosesIt) {
    UpgradeScreenController& screen = Open();
    // The panel is sent out first, so that finding it in after the walk proves the showcase opened
    // it.
    screen.WeaponsUpgradePanelOut();
    world.StepSeconds(0.3f);
    ASSERT_FALSE(SuitPanelIn(screen));
    // The showcase straight ahead holds suit 2.
    ASSERT_TRUE(Walk(KeyCode::W, [&] { return saves().currentMenuPlayer == 2; }));
    EXPECT_TRUE(SuitPanelIn(screen));
    world.StepSeconds(0.3f);
    EXPECT_EQ(TextOf("ArmorName"), config().Player(2)->name);
    EXPECT_TRUE(Walk(KeyCode::S, [&] { return !SuitPanelIn(screen); }));
}

TEST_F(MenuStageTest, TheEquippedSuitsShowcaseOpensNothing) {
    UpgradeScreenController& screen = Open();
    // Suit 2 stands straight ahead, so making it both equipped and browsed turns that showcase
    // into the equipped suit's own.
    saves().currentPlayer = 2;
    saves().currentMenuPlayer = 2;
    screen.WeaponsUpgradePanelOut();
    world.StepSeconds(0.3f);
    const Vec3 start = Dummy().transform().position();
    // W walks towards lower z. The result of Walk is not used: running out of the 2 s is fine as
    // long as the distance below was covered.
    Walk(
        KeyCode::W, [&] { return Dummy().transform().position().z < start.z - 3; }, 2);
    // Without this a dummy that had stood still would also leave the panel closed, and the test
    // would prove nothing.
    EXPECT_LT(Dummy().transform().position().z, start.z - 2);
    EXPECT_FALSE(SuitPanelIn(screen));
}

TEST_F(MenuStageTest, TheStartZoneOffersPlayOutsideTheTutorialAndTheAutoStartZoneStartsTheMission) {
    struct Case {
        bool tutorial;
    };
    // The tutorial case comes first and the ordinary one last, because the walk after the loop
    // goes on from where the last case left the dummy.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.tutorial);
        // The fixture is taken down and set up by hand, so both cases begin with a fresh scene and
        // the dummy at its starting place. The pair stays balanced with the calls the test
        // framework makes around the test.
        TearDown();
        SetUp();
        Open();
        saves().tutorialMenu = c.tutorial;
        GameObject* arrow = world.FindWithTag("CoverArrow");
        ASSERT_NE(arrow, nullptr);
        const Vec3 start = Dummy().transform().position();
        // S walks towards higher z; 3.5 units are enough to cross the arrow and arrive in the
        // start zone.
        Walk(KeyCode::S, [&] { return Dummy().transform().position().z > start.z + 3.5f; });
        // The cover arrow on the way goes once walked over.
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_EQ(Dummy().inStartZone, !c.tutorial);
    }
    // The same direction leads on from the start zone to the auto-start zone, and the wait is
    // longer since the scene load is part of it.
    ASSERT_TRUE(Walk(
        KeyCode::S, [&] { return world.activeSceneName() == "Stage1"; }, 6));
}

TEST_F(MenuStageTest, AThirtyPixelDragTurnsTheTurntableThirtyDegrees) {
    GameObject* turntable = world.Find("OverlaySpawn");
    ASSERT_NE(turntable, nullptr);
    const float before = turntable->transform().eulerAngles().y;
    Input::InjectTouchBegin(4, {300, 300});
    // The touch gets a frame of its own before it moves, so the jump from x 300 to 330 arrives as
    // a drag at one degree a pixel.
    world.StepFrames(1);
    Input::InjectTouchMove(4, {330, 300});
    world.StepFrames(1);
    Input::InjectTouchEnd(4, {330, 300});
    world.StepFrames(2);
    EXPECT_NEAR(turntable->transform().eulerAngles().y - before, 30, 0.01f);
}

TEST_F(MenuStageTest, TheMenuCameraGlidesToTheFrontOfTheSuitAndBack) {
    MenuCamera& cam = *world.Find("PlayerCam")->GetComponent<MenuCamera>();
    const Vec3 home = cam.defaultCameraPos;
    cam.ShowFrontPlayer();
    world.StepSeconds(0.3f);
    // At 0.3 s the camera need only have left home, which shows that the glide has begun.
    const Vec3 midway = cam.transform().position();
    EXPECT_GT((midway - home).Length(), 0.0f);
    // With the 0.3 s already passed this makes 1.8 s, the same time the way back is given.
    world.StepSeconds(1.5f);
    const Vec3 front = cam.equipmentCameraTransform->position();
    EXPECT_NEAR((cam.transform().position() - front).Length(), 0, 0.01f);
    // The camera refuses interaction while it shows the front, and takes it again once it is home.
    EXPECT_FALSE(cam.interactable);
    cam.MainMenu();
    world.StepSeconds(1.8f);
    EXPECT_NEAR((cam.transform().position() - home).Length(), 0, 0.05f);
    EXPECT_TRUE(cam.interactable);
}

TEST_F(MenuStageTest, TheSkinShopEquipsOwnedSkinsAtOnceAndSellsOthersForExperience) {
    Open();
    ASSERT_TRUE(Click("SkinsButton"));
    world.StepSeconds(0.3f);
    const float price = config().Player(0)->skinPrice[2];
    // One short of the price: choosing the skin still offers it with its price, but the purchase
    // must leave both the skin and the money alone.
    saves().money[0] = price - 1;
    ASSERT_TRUE(Click("SkinButton2"));
    EXPECT_TRUE(Shows("BuySkinButton"));
    EXPECT_EQ(TextOf("SkinPriceText"), GeneralNumber(price));
    ASSERT_TRUE(Click("BuySkinButton"));
    EXPECT_EQ(saves().playerProperties[0].skinOwned[2], 0);
    EXPECT_FLOAT_EQ(saves().money[0], price - 1);

    // Five above the price, so exactly 5 must be left after the purchase.
    saves().money[0] = price + 5;
    ASSERT_TRUE(Click("BuySkinButton"));
    EXPECT_EQ(saves().playerProperties[0].skinOwned[2], 1);
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 2);
    EXPECT_EQ(saves().playerProperties[0].currentSkin.level, 2);
    EXPECT_FLOAT_EQ(saves().money[0], 5);
    EXPECT_FALSE(Shows("BuySkinButton"));
    // Stored reads the saved copy, which shows that the purchase was written at once and not
    // merely changed in memory.
    EXPECT_EQ(Stored().playerProperties[0].selectedSkin, 2);

    // Skin 0 is already owned, so a single click equips it without the buy button.
    ASSERT_TRUE(Click("SkinButton0"));
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 0);
    EXPECT_EQ(Stored().playerProperties[0].selectedSkin, 0);
}

TEST_F(MenuStageTest, TheWeaponPanelsRaiseTheLevelTheirLabelsNameForExperienceUpToTheirCaps) {
    struct Case {
        const char* prefix;
        // A pointer to member lets one loop body check both panels against their own level in the
        // same save record.
        GameSaves::Level GameSaves::PlayerProperties::*level;
    };
    Open();
    ASSERT_TRUE(Click("SkinsButton"));
    world.StepSeconds(0.3f);
    // Both panels take their prices from this one table of the suit.
    const auto& prices = config().Player(0)->deffensiveProperties.upgradePrice;
    for (const Case c : {Case{"PrimaryWorkshop", &GameSaves::PlayerProperties::primaryWeaponLevel},
                         Case{"SpecialWorkshop", &GameSaves::PlayerProperties::specialLevel}}) {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        GameSaves::PlayerProperties& up = saves().playerProperties[0];
        // Remembered because buying in either weapon panel must leave the armour level as it was.
        const int32_t armour = up.armorLevel.level;
        ASSERT_TRUE(Click(prefix + "Tab"));
        // With no money the click still lands but buys nothing. The stored level counts from 0 and
        // the label from 1, so level 0 reads LEVEL 1, and the price shown is that of the level to
        // be reached, prices[1].
        saves().money[0] = 0;
        ASSERT_TRUE(Click(prefix + "UpgradeButton"));
        EXPECT_EQ((up.*c.level).level, 0);
        EXPECT_EQ(TextOf(prefix + "LevelText"), "LEVEL 1");
        EXPECT_EQ(TextOf(prefix + "PriceText"), GeneralNumber(prices[1]));

        saves().money[0] = 1e6f;
        // The loop ends when the button goes off at the cap; the bound of 30 stops it should that
        // not happen.
        for (int i = 0; i < 30 && Interactable(prefix + "UpgradeButton"); ++i)
            ASSERT_TRUE(Click(prefix + "UpgradeButton"));
        EXPECT_GE((up.*c.level).level, 1);
        EXPECT_EQ(TextOf(prefix + "LevelText"), "LEVEL MAX");
        EXPECT_EQ(TextOf(prefix + "PriceText"), "MAX");
        // This amounts to level < prices.size(). With five prices level 4 passes, as 5 < 6, and
        // level 5 fails, as 6 < 6 is false.
        EXPECT_LT(static_cast<size_t>((up.*c.level).level + 1), prices.size() + 1);
        EXPECT_EQ(up.armorLevel.level, armour);
        EXPECT_EQ((Stored().playerProperties[0].*c.level).level, (up.*c.level).level);
    }
}

}  // namespace
}  // namespace bulwark::test
