// The overlay over the upgrade screen: the four upgrades with upgrade points and their caps, the two
// skins, the sound and music switches, the privacy page, the mission map and the objectives view.
#include "ProgressScene.h"
#include "menus/ProgressRules.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/PlatformServices.h"
#include "shell/SoundController.h"

namespace bulwark::test {
namespace {

// Opens the overlay through the upgrade screen, changes the save in memory, clicks buttons by
// name, and compares the result with both the live save and the stored one. Because tests write to
// the save behind the screen's back, they call the controller's refresh methods before reading
// whether a button is on. Several also call the operation behind a button directly, to show that
// it refuses by itself and does not lean on the button being off. OpenOverlay is the common entry;
// the mission map test for the level select screen goes in through Open instead.
class OverlayTest : public ProgressScene {
protected:
    OverlayPanelController& OpenOverlay() {
        Open();
        EXPECT_TRUE(Click("OverlayButton"));
        OverlayPanelController* o = world.FindObjectOfType<OverlayPanelController>();
        EXPECT_NE(o, nullptr);
        return *o;
    }
    // Tries the numbers 0 to 63 by name rather than stopping at the first gap, so a missing line
    // lowers the count without hiding those after it.
    size_t MissionLines() {
        size_t n = 0;
        for (size_t i = 0; i < 64; ++i)
            if (world.Find("MissionPanel" + std::to_string(i))) ++n;
        return n;
    }
};

TEST_F(OverlayTest, TheFourUpgradesSpendAPointEachOnTheEquippedSuitUpToTheirCapsAndAreSavedAtOnce) {
    struct Case {
        const char* button;
        // A function rather than a pointer to member, because the secondary weapon's level sits
        // directly in the save while the other three belong to a suit's record.
        std::function<int32_t&(GameSaves&)> level;
        std::function<size_t(const GameConfig&)> entries;
        void (OverlayPanelController::*op)();
    };
    // Suit 1 is equipped while suit 3 is browsed: every check and every upgrade is about suit 1.
    const Case cases[] = {
        {"OverlayArmorButton",
         [](GameSaves& s) -> int32_t& { return s.playerProperties[1].armorLevel.level; },
         [](const GameConfig& c) { return c.Player(1)->deffensiveProperties.suitProperties.life.size(); },
         &OverlayPanelController::UpgradeArmor},
        {"OverlaySpecialButton",
         [](GameSaves& s) -> int32_t& { return s.playerProperties[1].specialLevel.level; },
         [](const GameConfig& c) {
             return c.Player(1)->deffensiveProperties.specialWeaponProperties.damage.size();
         },
         &OverlayPanelController::UpgradeSpecialWeapon},
        {"OverlayPrimaryButton",
         [](GameSaves& s) -> int32_t& { return s.playerProperties[1].primaryWeaponLevel.level; },
         [](const GameConfig& c) {
             return c.Player(1)->deffensiveProperties.primaryWeaponProperties.damage.size();
         },
         &OverlayPanelController::UpgradeWeapon},
        {"OverlaySecondaryButton", [](GameSaves& s) -> int32_t& { return s.currentRocketWeapon.level; },
         [](const GameConfig& c) { return c.SecondaryWeaponTable(1)->damage.size(); },
         &OverlayPanelController::UpgradeSecondaryWeapon},
    };
    saves().currentPlayer = 1;
    OverlayPanelController& overlay = OpenOverlay();
    saves().currentMenuPlayer = 3;
    // A value far above the caps: it must come through untouched, and a check that looked at the
    // browsed suit would find its armour already at the end.
    saves().playerProperties[3].armorLevel.level = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Levels index the table, so the cap is the last index. A table of six entries gives top
        // 5, and the 40 points end at 35.
        const auto top = static_cast<int32_t>(c.entries(config())) - 1;
        saves().levelPoints[1] = 0;
        // The points were changed directly in the save, so the panel has to be refreshed before
        // its buttons show it.
        overlay.UpdateArmorPanel();
        EXPECT_FALSE(Interactable(c.button));
        saves().levelPoints[1] = 40;
        overlay.UpdateArmorPanel();
        // Clicks until the button goes off at the cap; the bound keeps a button that stays on from
        // looping for ever.
        for (int i = 0; i < 30 && Interactable(c.button); ++i)
            ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(c.level(saves()), top);
        // The level started at 0 and each step costs one point, so the points spent equal the
        // level reached.
        EXPECT_EQ(saves().levelPoints[1], 40 - top);
        // Kept in a variable because the accessor takes a non-const reference, which cannot bind
        // to a temporary.
        GameSaves stored = Stored();
        EXPECT_EQ(c.level(stored), top);
        // At the cap nothing more is bought, whatever reaches the operation.
        (overlay.*c.op)();
        EXPECT_EQ(c.level(saves()), top);
        EXPECT_EQ(saves().levelPoints[1], 40 - top);
    }
    EXPECT_EQ(saves().playerProperties[3].armorLevel.level, 99);
}

TEST_F(OverlayTest, TheSecondSkinIsLockedBelowLevelTenAndBoughtWithExperience) {
    OverlayPanelController& overlay = OpenOverlay();
    const float price = config().Player(0)->skinPrice[1];
    saves().playerProperties[0].skinOwned[1] = 0;
    // One level below the limit with money to spare, so the level alone is what locks the skin.
    saves().level[0] = 9;
    saves().money[0] = price + 10;
    overlay.CheckSkin();
    EXPECT_FALSE(Interactable("RightSkinButton"));
    EXPECT_EQ(TextOf("RightSkinButton"), "level 10");
    // Calls the handler directly, since a click cannot show what it does while the button is off.
    overlay.RightSkinButton();
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 0);

    // At level 10 the button is on even with the money one short; it is the purchase itself that
    // then refuses.
    saves().level[0] = 10;
    saves().money[0] = price - 1;
    overlay.CheckSkin();
    EXPECT_TRUE(Interactable("RightSkinButton"));
    ASSERT_TRUE(Click("RightSkinButton"));
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 0);
    EXPECT_FLOAT_EQ(saves().money[0], price - 1);

    // Ten above the price leaves exactly 10, the amount that must still be there after switching
    // skins back and forth.
    saves().money[0] = price + 10;
    ASSERT_TRUE(Click("RightSkinButton"));
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 1);
    EXPECT_EQ(saves().playerProperties[0].currentSkin.level, 1);
    EXPECT_EQ(saves().playerProperties[0].skinOwned[1], 1);
    EXPECT_FLOAT_EQ(saves().money[0], 10);
    EXPECT_EQ(Stored().playerProperties[0].selectedSkin, 1);
    // The button of the skin now worn goes off, as there is nothing left for it to do.
    EXPECT_FALSE(Interactable("RightSkinButton"));
    // Back and forth again costs nothing.
    ASSERT_TRUE(Click("LeftSkinButton"));
    ASSERT_TRUE(Click("RightSkinButton"));
    EXPECT_EQ(saves().playerProperties[0].selectedSkin, 1);
    EXPECT_FLOAT_EQ(saves().money[0], 10);
}

TEST_F(OverlayTest, TheSoundSwitchTurnsTheEffectsVolumeNotTheListenersAndTheMusicSwitchTheMusic) {
    OpenOverlay();
    SoundController& sound = *GameController::current->GetSoundController();
    // A volume other than 0 or 1 shows that the second click brings back the earlier value and not
    // simply full volume.
    sound.ChangeFxState(0.7f);
    // Read beforehand, because the listener's volume governs all sound and the effects switch must
    // leave it alone.
    const float listener = AudioListener::volume();
    ASSERT_TRUE(Click("AudioButton"));
    EXPECT_FLOAT_EQ(sound.GetFxVolume(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), listener);
    EXPECT_FLOAT_EQ(sound.GetMusicVolume(), 1);
    ASSERT_TRUE(Click("AudioButton"));
    EXPECT_FLOAT_EQ(sound.GetFxVolume(), 0.7f);
    ASSERT_TRUE(Click("MusicButton"));
    EXPECT_FLOAT_EQ(sound.GetMusicVolume(), 0);
    ASSERT_TRUE(Click("MusicButton"));
    EXPECT_FLOAT_EQ(sound.GetMusicVolume(), 1);
}

TEST_F(OverlayTest, TheOverlayShowsTheEquippedSuitsModelOnItsTurntable) {
    OverlayPanelController& overlay = OpenOverlay();
    GameObject* model = overlay.playerModel.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->activeInHierarchy());
    MenuDummy* dummy = model->GetComponent<MenuDummy>();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->suit, saves().currentPlayer);
    // The overlay's model is the same kind of dummy as the one on the stage, but it must not
    // answer the walking keys.
    EXPECT_FALSE(dummy->walks);
    // After a second of stepping the model must still be at its spawn point, neither fallen nor
    // drifted.
    world.StepSeconds(1);
    EXPECT_NEAR((model->transform().position() - overlay.spawnPos->position()).Length(), 0, 0.05f);
    // Showing the overlay again replaces the model rather than adding one.
    ASSERT_TRUE(Click("OverlayBackButton"));
    ASSERT_TRUE(Click("OverlayButton"));
    int models = 0;
    // The stage's own dummy is a MenuDummy too, so only those parented to the overlay's spawn
    // point are counted.
    for (MenuDummy* d : world.FindObjectsOfType<MenuDummy>())
        if (d->transform().parent() == overlay.spawnPos.Get()) ++models;
    EXPECT_EQ(models, 1);
}

TEST_F(OverlayTest, TheLevelSelectScreenOpensOnTheMissionMap) {
    // Opened under this name the screen shows the overlay at once, with no click on the overlay
    // button, and the back button then leads to the ordinary bottom menu.
    Open(InterfacesName::LevelSelect);
    EXPECT_TRUE(Shows("OverlayPanel"));
    EXPECT_TRUE(Shows("MissionPanel0"));
    EXPECT_FALSE(Shows("BottomMenuPanel"));
    ASSERT_TRUE(Click("OverlayBackButton"));
    EXPECT_FALSE(Shows("OverlayPanel"));
    EXPECT_TRUE(Shows("BottomMenuPanel"));
}

TEST_F(OverlayTest, ThePrivacyButtonOpensTheConfiguredAddress) {
    OpenOverlay();
    LinkSettings settings;
    settings.links["privacy"] = "https://bulwark.example/privacy";
    auto links = std::make_unique<NullLinkService>(settings);
    // The raw pointer is taken before the move, because afterwards the unique_ptr is empty and the
    // test still has to read what was opened. The services own the object from then on.
    NullLinkService* opened = links.get();
    // The service is replaced after the overlay has opened, so the click below must reach the new
    // one.
    PlatformServices::Of(world).SetLinks(std::move(links));
    ASSERT_TRUE(Click("PrivacyButton"));
    ASSERT_EQ(opened->opened.size(), 1u);
    EXPECT_EQ(opened->opened[0], "https://bulwark.example/privacy");
}

TEST_F(OverlayTest, TheMapListsEveryMissionOnceLockedOnesCannotBeChosenAndAChoiceStartsAtTheFirstObjective) {
    // Mission 1 is opened for the choice further down, while mission 3 stays locked for the
    // refusals.
    saves().missionsLocked[1] = 0;
    // Starting from objective 2 makes both outcomes visible: a refused choice keeps it and an
    // accepted one sets it to 0.
    saves().currentObjective = 2;
    OverlayPanelController& overlay = OpenOverlay();
    EXPECT_EQ(MissionLines(), config().missions.size());
    // Showing the map again keeps one line per mission.
    ASSERT_TRUE(Click("OverlayBackButton"));
    ASSERT_TRUE(Click("OverlayButton"));
    EXPECT_EQ(MissionLines(), config().missions.size());

    EXPECT_EQ(TextOf("MissionPanel0"), config().missions[0].name);
    EXPECT_TRUE(Shows("MissionPanel3"));
    EXPECT_FALSE(Interactable("MissionPanel3"));
    // The mark of a locked mission is found by its place as the third child, so reordering the
    // children of a mission line breaks this check.
    EXPECT_TRUE(world.Find("MissionPanel3")->transform().GetChild(2)->gameObject().activeSelf());
    ASSERT_TRUE(Click("MissionPanel3"));
    // The direct call goes past the disabled button, so the selection has to check the lock
    // itself.
    overlay.SelectMission(3, true);
    EXPECT_EQ(saves().currentMission, 0);
    EXPECT_EQ(saves().currentObjective, 2);

    ASSERT_TRUE(Click("MissionPanel1"));
    EXPECT_EQ(saves().currentMission, 1);
    EXPECT_EQ(saves().currentObjective, 0);
    EXPECT_EQ(TextOf("CurrentMissionName"), config().missions[1].name);
    GameObject* mapMarker = world.Find("MapMarker");
    ASSERT_NE(mapMarker, nullptr);
    // The configured map position is relative to the marker's parent, hence the local position.
    const Vec3 marker = mapMarker->transform().localPosition();
    EXPECT_FLOAT_EQ(marker.x, config().missions[1].missionMapPos.x);
    EXPECT_FLOAT_EQ(marker.y, config().missions[1].missionMapPos.y);

    ASSERT_TRUE(Click("StartMissionButton"));
    // The scene changes some frames after the click, so the world is stepped until the new one is
    // active.
    ASSERT_TRUE(StepUntil(
        world, [&] { return world.activeSceneName() == "Stage1"; }, 3.0f));
    EXPECT_EQ(Stored().currentMission, 1);
    EXPECT_EQ(Stored().currentObjective, 0);
}

TEST_F(OverlayTest, TheMapAndTheObjectivesStayInsideTheMissionsWhateverTheSaveHolds) {
    struct Case {
        int32_t mission;
        int32_t objective;
    };
    const auto count = static_cast<int32_t>(config().missions.size());
    // Past the end, far past it, below zero, and one valid choice. With five missions, 5 and 10
    // both show mission 4, -2 shows mission 0, and 1 stays 1.
    for (const Case c : {Case{count, 0}, Case{count + 5, 3}, Case{-2, -1}, Case{1, 0}}) {
        SCOPED_TRACE(c.mission);
        // Set before the overlay opens, so that opening it has to cope with the bad numbers.
        saves().currentMission = c.mission;
        saves().currentObjective = c.objective;
        OverlayPanelController& overlay = OpenOverlay();
        const int32_t shown = std::clamp(c.mission, 0, count - 1);
        EXPECT_EQ(TextOf("CurrentMissionName"), config().missions[static_cast<size_t>(shown)].name);
        ASSERT_TRUE(Click("ObjectivesButton"));
        const auto& objectives = config().missions[static_cast<size_t>(shown)].objectives;
        for (size_t i = 0; i < objectives.size(); ++i)
            EXPECT_EQ(TextOf("ObjectivePanel" + std::to_string(i)), objectives[i].name);
        // One past the last objective must not show, or a line left over from a longer mission
        // would go unnoticed.
        EXPECT_FALSE(Shows("ObjectivePanel" + std::to_string(objectives.size())));
        ASSERT_TRUE(Click("MapButton"));
        EXPECT_TRUE(Shows("MissionPanel0"));
        // The screen is destroyed so that the next case opens a new one, and two frames let the
        // removal take effect.
        world.Destroy(&world.FindObjectOfType<UpgradeScreenController>()->gameObject());
        world.StepFrames(2);
        (void)overlay;
    }
}

}  // namespace
}  // namespace bulwark::test
