// The upgrade screen in the booted menu scene: building suits with parts, the shoulder-weapon shop,
// upgrade points, browsing, and the mended faults, each through clicks on the buttons by name.
#include "ProgressScene.h"
#include "menus/ProgressRules.h"
#include "platform/audio/AudioSource.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark::test {
namespace {

// Clicks through the upgrade screen in the booted menu scene and checks labels, button states, the
// live save and the stored save after each purchase. The tests set prices, parts and points
// directly in the save, then refresh the panel or browse so that the screen catches up. Where a
// button is off, they call its handler on the controller, to show that the purchase checks price
// and cap by itself. FxPlaying and StopFx reach the shared effects source, which tells an accepted
// purchase from a refused one.
class UpgradeScreenTest : public ProgressScene {
protected:
    // A missing effects source counts as silence, so the caller gets false and not a null
    // dereference.
    bool FxPlaying() {
        SoundController* sound = GameController::current->GetSoundController();
        return sound->fxAudioSource && sound->fxAudioSource->isPlaying();
    }
    void StopFx() {
        SoundController* sound = GameController::current->GetSoundController();
        if (sound->fxAudioSource) sound->fxAudioSource->Stop();
    }
};

TEST_F(UpgradeScreenTest, BuildingASuitSpendsItsPriceInPartsAndIsRefusedWithout) {
    struct Case {
        int32_t parts;
        bool builds;
    };
    // The price is set to 500: 300 parts are too few and stay 300, while 600 pay for the suit and
    // leave 100.
    for (const Case c : {Case{300, false}, Case{600, true}}) {
        SCOPED_TRACE(c.parts);
        Open();
        // Written after the screen has opened; the three browse clicks that follow bring the panel
        // to suit 3 with this price.
        saves().charactersPrices[3] = 500;
        saves().parts = c.parts;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Click("BrowseRightButton"));
        EXPECT_EQ(saves().currentMenuPlayer, 3);
        EXPECT_EQ(TextOf("EquipButton"), "BUILD 500");
        EXPECT_EQ(Interactable("EquipButton"), c.builds);
        // The build checks the price itself: a press that reaches it with too few parts builds nothing.
        world.FindObjectOfType<UpgradeScreenController>()->ArmorButton();
        // Ownership is a number in the save, so a refused build leaves 0 and an accepted one sets
        // 1.
        EXPECT_EQ(saves().characterOwned[3], c.builds ? 1 : 0);
        EXPECT_EQ(saves().parts, c.builds ? 100 : 300);
        if (c.builds) {
            EXPECT_EQ(TextOf("EquipButton"), "EQUIP");
            EXPECT_EQ(Stored().characterOwned[3], 1);
        }
        // Back to the start for the next case.
        saves().characterOwned[3] = 0;
        // A fresh screen is needed for the next case, and the frames let this one go first.
        world.Destroy(&world.FindObjectOfType<UpgradeScreenController>()->gameObject());
        world.StepFrames(2);
    }
}

TEST_F(UpgradeScreenTest, EquippingASuitSetsSuitAndShoulderWeaponSavesAndSwapsTheDummy) {
    Open();
    // Owning the suit beforehand makes the button equip it, so no parts are involved.
    saves().characterOwned[3] = 1;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click("BrowseRightButton"));
    ASSERT_TRUE(Click("EquipButton"));
    EXPECT_EQ(saves().currentPlayer, 3);
    // Equipping a suit also brings its shoulder weapon, which is 3 for this suit.
    EXPECT_EQ(saves().currentSecondaryWeapon, 3);
    EXPECT_EQ(Stored().currentPlayer, 3);
    // The dummy is replaced a little after the click, so it is looked up only after this wait.
    world.StepSeconds(0.6f);
    MenuDummy* dummy = MenuDummy::Live(world);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->suit, 3);
}

TEST_F(UpgradeScreenTest, BrowsingStaysInsideTheSuitsAndTheShop) {
    Open();
    // More clicks than there are places in either direction: the index has to stop at 0 and at 4,
    // the last of the five suits, without wrapping round.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click("BrowseLeftButton"));
    EXPECT_EQ(saves().currentMenuPlayer, 0);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Click("BrowseRightButton"));
    EXPECT_EQ(saves().currentMenuPlayer, 4);

    // From here the same two browse buttons move through the shop, whose three weapons end at
    // index 2.
    ASSERT_TRUE(Click("SecondaryWeaponButton"));
    world.StepSeconds(0.3f);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Click("BrowseRightButton"));
    EXPECT_EQ(saves().currentMenuSecondaryWeapon, 2);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Click("BrowseLeftButton"));
    EXPECT_EQ(saves().currentMenuSecondaryWeapon, 0);
    // The suit browse index was left where it was.
    EXPECT_EQ(saves().currentMenuPlayer, 4);
}

TEST_F(UpgradeScreenTest, EachShopWeaponIsBoughtEquippedAndUpgradedToItsCap) {
    Open();
    ASSERT_TRUE(Click("SecondaryWeaponButton"));
    world.StepSeconds(0.3f);
    for (int32_t w = 0; w < 3; ++w) {
        SCOPED_TRACE(w);
        const auto& prices = *ShopWeaponPrices(config(), w);
        const auto& table = *ShopWeaponTable(config(), w);
        // Each weapon starts unowned at a price of 7 with 1000 parts, so the unlock must leave 993
        // whatever the earlier passes did.
        saves().secondaryWeaponsOwned[static_cast<size_t>(w)] = 0;
        saves().secondaryWeaponsPrices[static_cast<size_t>(w)] = 7;
        saves().parts = 1000;
        // The suit carries rockets, so none of the three is equipped yet.
        saves().currentSecondaryWeapon = 1;
        // The panel is refreshed because the save was changed underneath it.
        world.FindObjectOfType<UpgradeScreenController>()->UpdateSecondaryWeaponPanel();
        // The shop opens on weapon 0, so one step to the right in each later pass reaches weapon
        // w.
        if (w > 0) {
            ASSERT_TRUE(Click("BrowseRightButton"));
        }
        ASSERT_EQ(saves().currentMenuSecondaryWeapon, w);

        // Unlock: charged the shop's buying price.
        ASSERT_TRUE(Click("SecondaryBuyButton"));
        EXPECT_EQ(saves().secondaryWeaponsOwned[static_cast<size_t>(w)], 1);
        EXPECT_EQ(saves().parts, 993);
        // Equip: the save keeps the weapon in the suits' numbering (gun 0, minigun 2, sniper 4).
        ASSERT_TRUE(Click("SecondaryBuyButton"));
        EXPECT_EQ(saves().currentSecondaryWeapon, ShopWeaponKind(w));
        EXPECT_FALSE(Shows("SecondaryBuyButton"));

        // Upgrade until the button reads MAX.
        const int32_t cap = static_cast<int32_t>(std::min(prices.size() + 1, table.damage.size())) - 1;
        int32_t spent = 0;
        for (int i = 0; i < 20 && TextOf("SecondaryUpgradeButton") != "MAX"; ++i) {
            // The price of the next step is indexed by the level held now, so it must be read
            // before the click raises that level.
            spent += prices[static_cast<size_t>(saves().MenuSecondaryWeaponLevel(w)->level)];
            // The upgrade button rests for a while after a press, so the loop waits before it
            // reads the label again.
            ASSERT_TRUE(ClickAndWait("SecondaryUpgradeButton"));
        }
        EXPECT_EQ(saves().MenuSecondaryWeaponLevel(w)->level, cap);
        EXPECT_EQ(saves().parts, 993 - spent);
        EXPECT_FALSE(Interactable("SecondaryUpgradeButton"));
        // Past the cool-down the capped button stays off, and a press that reaches the purchase buys nothing.
        world.FindObjectOfType<UpgradeScreenController>()->SecondaryWeaponUpgradeButton();
        EXPECT_EQ(saves().MenuSecondaryWeaponLevel(w)->level, cap);
        EXPECT_EQ(saves().parts, 993 - spent);
        EXPECT_EQ(Stored().MenuSecondaryWeaponLevel(w)->level, cap);
    }
}

TEST_F(UpgradeScreenTest, ARefusedPurchaseChangesNothingAndPlaysNoBuildSound) {
    Open();
    ASSERT_TRUE(Click("SecondaryWeaponButton"));
    world.StepSeconds(0.3f);
    ASSERT_TRUE(Click("BrowseRightButton"));
    saves().secondaryWeaponsOwned[1] = 0;
    saves().secondaryWeaponsPrices[1] = 50;
    saves().parts = 10;
    world.FindObjectOfType<UpgradeScreenController>()->UpdateSecondaryWeaponPanel();
    EXPECT_FALSE(Interactable("SecondaryBuyButton"));
    // The clicks above may have left a sound running, so it is given time and then stopped;
    // whatever plays afterwards comes from the call under test.
    world.StepSeconds(2);
    StopFx();
    // The button is off, so the handler is called directly to see the purchase refuse on its own.
    world.FindObjectOfType<UpgradeScreenController>()->SecondaryWeaponButton();
    world.StepFrames(1);
    EXPECT_FALSE(FxPlaying());
    EXPECT_EQ(saves().secondaryWeaponsOwned[1], 0);
    EXPECT_EQ(saves().parts, 10);

    // The upgrade with parts below its price, likewise.
    saves().secondaryWeaponsOwned[1] = 1;
    // Owned and equipped, the weapon lacks nothing but the parts, so the price is what refuses the
    // upgrade.
    saves().currentSecondaryWeapon = ShopWeaponKind(1);
    saves().parts = 0;
    world.FindObjectOfType<UpgradeScreenController>()->SecondaryWeaponUpgradeButton();
    EXPECT_EQ(saves().currentMinigunWeapon.level, 0);
    EXPECT_EQ(saves().parts, 0);

    // The counterpart with enough parts: the same call now plays the sound, which shows that the
    // silence above came from the refusal.
    saves().parts = 100;
    saves().secondaryWeaponsOwned[1] = 0;
    world.FindObjectOfType<UpgradeScreenController>()->SecondaryWeaponButton();
    world.StepFrames(1);
    EXPECT_TRUE(FxPlaying());
}

TEST_F(UpgradeScreenTest, UpgradePointsBuyLevelsOfTheEquippedSuitUpToEachTablesLastEntry) {
    struct Case {
        const char* button;
        GameSaves::Level GameSaves::PlayerProperties::*level;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        size_t (*entries)(const GameConfigData::PlayerProperties&);
    };
    const Case cases[] = {
        {"ArmorUpgradeButton", &GameSaves::PlayerProperties::armorLevel,
         [](const GameConfigData::PlayerProperties& p) {
             return p.deffensiveProperties.suitProperties.life.size();
         }},
        {"SpecialUpgradeButton", &GameSaves::PlayerProperties::specialLevel,
         [](const GameConfigData::PlayerProperties& p) {
             return p.deffensiveProperties.specialWeaponProperties.damage.size();
         }},
        {"SuitPrimaryUpgradeButton", &GameSaves::PlayerProperties::primaryWeaponLevel,
         [](const GameConfigData::PlayerProperties& p) {
             return p.deffensiveProperties.primaryWeaponProperties.damage.size();
         }},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A reference into the live save, so it shows the new level after the clicks without being
        // read again.
        GameSaves::Level& level = saves().playerProperties[0].*c.level;
        // The level is an index into the table, so it ends one below the number of entries: six
        // entries allow level 5 and use 5 of the 50 points.
        const auto top = static_cast<int32_t>(c.entries(*config().Player(0))) - 1;
        // No point: the button is off and the purchase does nothing.
        saves().levelPoints[0] = 0;
        world.FindObjectOfType<UpgradeScreenController>()->UpdateArmorPanel();
        EXPECT_FALSE(Interactable(c.button));
        world.FindObjectOfType<UpgradeScreenController>()->UpgradeArmor();
        EXPECT_EQ(saves().levelPoints[0], 0);
        // Points to spare: one level each, up to the last entry.
        saves().levelPoints[0] = 50;
        world.FindObjectOfType<UpgradeScreenController>()->UpdateArmorPanel();
        for (int i = 0; i < 30 && Interactable(c.button); ++i)
            ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(level.level, top);
        EXPECT_EQ(saves().levelPoints[0], 50 - top);
    }
}

TEST_F(UpgradeScreenTest, ThePrimaryPanelShowsMaxAtItsLastLevelAndTheCoolDownLeavesItOff) {
    Open();
    ASSERT_TRUE(Click("PrimaryWeaponButton"));
    world.StepSeconds(0.3f);
    const auto entries = config().Player(0)->deffensiveProperties.primaryWeaponProperties.damage.size();
    saves().levelPoints[0] = 1;
    // One step below the last level. With six entries this is level 4, so the single point buys
    // level 5, and the label, counting from 1, reads 6.
    saves().playerProperties[0].primaryWeaponLevel.level = static_cast<int32_t>(entries) - 2;
    world.FindObjectOfType<UpgradeScreenController>()->UpdatePrimaryWeaponPanel();
    ASSERT_TRUE(Interactable("PrimaryUpgradeButton"));
    // Waiting out the cool-down matters here, because its end must not turn the capped button back
    // on.
    ASSERT_TRUE(ClickAndWait("PrimaryUpgradeButton"));
    EXPECT_EQ(TextOf("PrimaryUpgradeButton"), "MAX");
    EXPECT_EQ(TextOf("PrimaryLevel"), std::to_string(entries));
    EXPECT_FALSE(Interactable("PrimaryUpgradeButton"));
    // A level already past the table (an old save) reads MAX too and buys nothing.
    saves().levelPoints[0] = 3;
    // With six entries this is level 8. It must be neither raised nor pulled back to the cap, and
    // the points must stay.
    saves().playerProperties[0].primaryWeaponLevel.level = static_cast<int32_t>(entries) + 2;
    world.FindObjectOfType<UpgradeScreenController>()->PrimaryWeaponButton();
    EXPECT_EQ(saves().playerProperties[0].primaryWeaponLevel.level, static_cast<int32_t>(entries) + 2);
    EXPECT_EQ(saves().levelPoints[0], 3);
    EXPECT_EQ(TextOf("PrimaryUpgradeButton"), "MAX");
}

TEST_F(UpgradeScreenTest, TheNextMissionButtonSavesAndLoadsTheMission) {
    Open();
    // Set to true so that the click has something to clear; the stored copy then shows that the
    // save was written too.
    saves().tutorialMenu = true;
    ASSERT_TRUE(Click("NextMissionButton"));
    EXPECT_FALSE(saves().tutorialMenu);
    EXPECT_FALSE(Stored().tutorialMenu);
    // The mission loads over several frames, so the world is stepped until its scene is active.
    ASSERT_TRUE(StepUntil(
        world, [&] { return world.activeSceneName() == "Stage1"; }, 3.0f));
}

}  // namespace
}  // namespace bulwark::test
