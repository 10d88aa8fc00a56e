// The mission popups in the booted game, opened as the mission opens them and clicked by name: the
// result popup's banking (once, saved), the rewarded doubling, revive, the exit confirmation and the
// self-closing start card.
#include "MissionHudSupport.h"
#include "enemies/GenericEnemy.h"
#include "menus/GameOverPopupController.h"
#include "mission/LevelController.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Text.h"
#include "shell/ButtonsController.h"
#include "shell/GenericPopup.h"

namespace bulwark::test {
namespace {

// Each test runs the same path: enter a mission, put known tallies into the live save and
// controller, open a popup, click a button by its name, then read the outcome. Saves() and
// Controller() give the live objects the tests write to, while Stored() is read to see what was
// banked. Clicks and closings play out over stepped frames, so the StepSeconds calls between
// actions are part of the order the tests need.
class PopupsTest : public MissionHudTest {
protected:
    // A mission with tallies earned: 3 parts and 2 upgrade points, over 100 saved parts and 5 points.
    void EnterWithTallies() {
        EnterVeteranMission();
        Saves().parts = 100;
        Saves().levelPoints.at(static_cast<size_t>(Saves().currentPlayer)) = 5;
        // A nonzero objective makes both outcomes visible: leaving by the menu resets it to 0,
        // while the rewarded path must leave it at 1.
        Saves().currentObjective = 1;
        Controller().currentParts = 3;
        Controller().currentUpgradePoints = 2;
    }
    // Points are held per player, so the index comes from the save passed in; the same helper thus
    // reads a live save or a stored one. An index outside the range throws from at().
    int Points(const GameSaves& s) { return s.levelPoints.at(static_cast<size_t>(s.currentPlayer)); }
    std::string restartLabel() {
        GameObject* restart = world.Find("RestartButton_GameOverPopup");
        if (!restart) return "<none>";
        return restart->transform().Find("Label")->gameObject().GetComponent<ui::Text>()->text();
    }
    // Swaps the ads service of this world for one whose rewarded video ends as the flag says. Call
    // it after entering the mission and before the rewarded click.
    NullAds& UseNullAds(bool watched) {
        auto ads = std::make_unique<NullAds>(world);
        ads->Initialize();
        ads->rewardWatched = watched;
        // The reference is taken before the move, because the unique_ptr is empty afterwards. The
        // services then own the object, so the reference lasts only as long as they keep it.
        NullAds& ref = *ads;
        PlatformServices::Of(world).SetAds(std::move(ads));
        return ref;
    }
};

TEST_F(PopupsTest, LossThenMenuOrRestartBanksTheTalliesOnceAndSaves) {
    for (const char* button : {"MenuButton_GameOverPopup", "RestartButton_GameOverPopup"}) {
        SCOPED_TRACE(button);
        EnterWithTallies();
        ASSERT_NE(OpenPopup(PopupNames::GameOverPopup), nullptr);
        EXPECT_EQ(TextOf("GameOverText"), "MISSION FAILED");
        EXPECT_EQ(TextOf("PartsText"), "3");
        EXPECT_EQ(TextOf("AbilityPointsText"), "2");
        ASSERT_TRUE(Click(button));
        // The result of the second click is ignored on purpose, since the button may or may not
        // still take it. What counts is the totals below: 100 + 3 = 103 parts and 5 + 2 = 7
        // points, where banking the same tallies twice would give 106 and 9.
        EXPECT_TRUE(Click(button) || true);
        const GameSaves stored = Stored();
        EXPECT_EQ(stored.parts, 103);
        EXPECT_EQ(Points(stored), 7);
        EXPECT_EQ(stored.currentObjective, 0);
        EXPECT_EQ(Controller().currentParts, 0);
        EXPECT_EQ(Controller().currentUpgradePoints, 0);
        world.StepSeconds(1.5f);
        EXPECT_EQ(world.activeSceneName(),
                  std::string(button) == "MenuButton_GameOverPopup" ? "1_MainMenu" : "Stage1");
        EXPECT_EQ(Stored().parts, 103) << "banked once";
        // GoogleTest builds the fixture once per test, so the loop rebuilds it by hand for the
        // next button. The SetUp after the last round leaves a live fixture for the framework's
        // own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(PopupsTest, WinShowsContinueWhichStaysOnTheLastMission) {
    EnterWithTallies();
    // The outcome is shared state that the popup shows when it opens, so it has to be set before
    // OpenPopup.
    MissionLevel::gameWon = true;
    // The level controller already moved past the last mission.
    const int last = static_cast<int>(Controller().GetGameConfig()->missions.size()) - 1;
    // With 10 missions, for example, last is 9 and the save holds 10, an index past the end;
    // CONTINUE has to bring it back to 9.
    Saves().currentMission = last + 1;
    ASSERT_NE(OpenPopup(PopupNames::GameOverPopup), nullptr);
    EXPECT_EQ(TextOf("GameOverText"), "MISSION COMPLETE");
    GameObject* restart = world.Find("RestartButton_GameOverPopup");
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->transform().Find("Label")->gameObject().GetComponent<ui::Text>()->text(), "CONTINUE");
    ASSERT_TRUE(Click("RestartButton_GameOverPopup"));
    EXPECT_EQ(Stored().currentMission, last);
    EXPECT_EQ(Stored().parts, 103);
}

TEST_F(PopupsTest, RewardedVideoDoublesWhenWatchedAndBanksPlainlyWhenSkipped) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        EnterWithTallies();
        UseNullAds(watched);
        GameObject* popup = OpenPopup(PopupNames::GameOverPopup);
        ASSERT_NE(popup, nullptr);
        // The popup is destroyed during the test, so a Ref is kept to ask whether it still lives;
        // the raw pointer could not tell.
        const Ref<GameObject> popupRef = popup;
        ASSERT_TRUE(Click("RewardedButton_GameOverPopup"));
        const GameSaves stored = Stored();
        // Watched pays the tallies twice, 100 + 2 * 3 = 106 parts and 5 + 2 * 2 = 9 points;
        // skipped pays them once, 103 and 7.
        EXPECT_EQ(stored.parts, watched ? 106 : 103);
        EXPECT_EQ(Points(stored), watched ? 9 : 7);
        EXPECT_EQ(stored.currentObjective, 1) << "the rewarded path keeps the objective";
        world.StepSeconds(1.5f);
        EXPECT_FALSE(popupRef) << "the popup closed";
        EXPECT_EQ(world.activeSceneName(), "1_MainMenu");
        TearDown();
        SetUp();
    }
}

TEST_F(PopupsTest, ALateRewardedCompletionAfterThePlayerLeftDoesNothing) {
    EnterWithTallies();
    UseNullAds(true);
    GameObject* popup = OpenPopup(PopupNames::GameOverPopup);
    ASSERT_NE(popup, nullptr);
    // ClickByName leaves the stepping of frames to the test, which is needed here to destroy the
    // popup between the click and the completion.
    ASSERT_TRUE(ui::EventSystem::Of(world).ClickByName("RewardedButton_GameOverPopup"));
    // The click lands in the next frame; the player leaves before the completion arrives after it.
    world.StepFrames(1);
    world.DestroyImmediate(popup);
    world.StepFrames(3);
    // The full tallies must stay unbanked: 100 saved parts and 3 earned ones, and no change of
    // scene, although the video counts as watched.
    EXPECT_EQ(Saves().parts, 100);
    EXPECT_EQ(Controller().currentParts, 3);
    EXPECT_EQ(world.activeSceneName(), "Stage1");
}

TEST_F(PopupsTest, TheLocalAdsServiceShowsTheRewardedCountdownCard) {
    EnterWithTallies();
    HouseAds* ads = PlatformServices::Of(world).houseAds();
    ASSERT_NE(ads, nullptr);
    ads->SetConsent(true);
    ads->Initialize();
    // One second keeps the video shorter than the 1.5 seconds stepped below, so it has run to its
    // end before the card is dismissed.
    ads->settings().rewardedSeconds = 1;
    GameObject* popup = OpenPopup(PopupNames::GameOverPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Click("RewardedButton_GameOverPopup"));
    EXPECT_NE(world.Find("CardCountdown"), nullptr);
    // The card covers the popup (a click there presses the card's own buttons); a press that still
    // reached the popup's menu button must not leave.
    popup->GetComponent<GameOverPopupController>()->PerformClickActions(
        world.Find("MenuButton_GameOverPopup"));
    world.StepFrames(2);
    EXPECT_EQ(Saves().parts, 100) << "no second way out while the video plays";
    world.StepSeconds(1.5f);
    // Either outcome is accepted: the card still waits for its button, or it has already gone by
    // itself.
    EXPECT_TRUE(Click("AdSkipButton") || ads->showing() == false);
    world.StepSeconds(0.2f);
    EXPECT_EQ(Stored().parts, 106) << "watched to the end";
}

TEST_F(PopupsTest, ReviveResumesTheMissionAndTheRevivePopupGoesAtOnce) {
    EnterWithTallies();
    // Time is stopped first, so that a scale of 1 afterwards proves that the revive button started
    // it again.
    Time::SetTimeScale(0);
    GameObject* popup = OpenPopup(PopupNames::RevivePopup);
    ASSERT_NE(popup, nullptr);
    const Ref<GameObject> ref = popup;
    // The button inside the revive popup carries the GameOverPopup suffix in its name. No time is
    // stepped after the click, so the next check demands that the popup is destroyed at once,
    // without a closing animation.
    ASSERT_TRUE(Click("ReviveButton_GameOverPopup"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Controller().currentParts, 3) << "the mission goes on with its tallies";
}

TEST_F(PopupsTest, ExitConfirmationNoGoesBackToThePauseYesLeaves) {
    EnterWithTallies();
    ASSERT_TRUE(Click("PauseButton_InGame"));
    world.StepSeconds(0.6f);
    ASSERT_TRUE(Click("MenuButton_PausePopup"));
    world.StepSeconds(0.6f);
    ASSERT_NE(world.Find("ExitPopup"), nullptr);
    ui::CanvasGroup* pause = world.Find("PausePopup")->GetComponent<ui::CanvasGroup>();
    // The pause popup is hidden through its alpha and not closed, which is why the same
    // CanvasGroup can be checked again after No.
    EXPECT_EQ(pause->alpha, 0);
    ASSERT_TRUE(Click("NoButton_ExitPopup"));
    EXPECT_EQ(pause->alpha, 1);
    // No returns to the pause and not to the mission, so the HUD stays hidden.
    EXPECT_EQ(HudAlpha(), 0);
    world.StepSeconds(0.6f);
    EXPECT_EQ(world.Find("ExitPopup"), nullptr);

    // Restart asks through the same exit popup as the menu button. The areYouSure flag tells the
    // two apart: false after restart, true after menu.
    ASSERT_TRUE(Click("RestartButton_PausePopup"));
    world.StepSeconds(0.6f);
    EXPECT_FALSE(InGameController::areYouSure);
    ASSERT_TRUE(Click("NoButton_ExitPopup"));
    world.StepSeconds(0.6f);
    ASSERT_TRUE(Click("MenuButton_PausePopup"));
    world.StepSeconds(0.6f);
    EXPECT_TRUE(InGameController::areYouSure);
    ASSERT_TRUE(Click("YesButton_ExitPopup"));
    EXPECT_EQ(Stored().currentObjective, 0);
    EXPECT_EQ(Stored().parts, 103) << "a level gained in the mission keeps its upgrade point";
    world.StepSeconds(1.5f);
    EXPECT_EQ(world.activeSceneName(), "1_MainMenu");
}

TEST_F(PopupsTest, SettingsOpenFromThePauseAndAMissingTemplateIsHandled) {
    EnterVeteranMission();
    ASSERT_TRUE(Click("PauseButton_InGame"));
    world.StepSeconds(0.6f);
    ASSERT_TRUE(Click("SettingsButton_PausePopup"));
    EXPECT_NE(world.Find("SettingsPopup"), nullptr);
    // A copy is taken, not a pointer, because registering the empty template replaces the entry
    // under that path.
    const Template kept = *Resources::LoadTemplate("Popups/SettingsPopup");
    Resources::RegisterTemplate("Popups/SettingsPopup", Template{});
    EXPECT_EQ(Controller().GetAssetsController()->LoadPopup(PopupNames::SettingsPopup, nullptr), nullptr);
    EXPECT_TRUE(Click("SettingsButton_PausePopup"));
    // The template registry is static and outlives this test, so the real template must go back.
    // The checks in between are EXPECTs, which do not return early and so cannot skip this line.
    Resources::RegisterTemplate("Popups/SettingsPopup", kept);
}

// Closing a mission popup keeps it; the next opening shows that same object as a fresh copy would.
TEST_F(PopupsTest, AReopenedResultPopupShowsTheNewOutcomeAndBanksAgain) {
    EnterWithTallies();
    MissionLevel::gameWon = true;
    GameObject* popup = OpenPopup(PopupNames::GameOverPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf("GameOverText"), "MISSION COMPLETE");
    Transform* panel = popup->transform().Find("Panel");
    // The position is copied before closing, to have a resting place to compare with once the
    // panel has slid out and back.
    const Vec3 home = panel->localPosition();
    popup->GetComponent<GenericPopup>()->ClosePopup();
    world.StepSeconds(0.6f);
    EXPECT_EQ(world.Find("GameOverPopup"), nullptr) << "closed";
    // Find no longer sees the closed popup, yet the object lives on; the Ref tells hidden from
    // destroyed.
    const Ref<GameObject> kept = popup;
    ASSERT_TRUE(kept) << "kept for the next opening";

    MissionLevel::gameWon = false;
    // Nothing was banked in the first showing, as no button was clicked. The save still holds 100,
    // so the second showing must bank 100 + 4 = 104.
    Controller().currentParts = 4;
    EXPECT_EQ(OpenPopup(PopupNames::GameOverPopup), popup) << "the same object, not a new copy";
    EXPECT_EQ(TextOf("GameOverText"), "MISSION FAILED");
    EXPECT_EQ(TextOf("PartsText"), "4");
    EXPECT_EQ(restartLabel(), "RESTART");
    EXPECT_NEAR(panel->localPosition().y, home.y, 1e-3f) << "the panel slid back in";
    EXPECT_NEAR(popup->transform().localPosition().y, 0, 1e-3f);
    // A reused object keeps whatever its closing left behind, so alpha, input and the vignette
    // fade must all be back at their opening values.
    EXPECT_EQ(popup->GetComponent<ui::CanvasGroup>()->alpha, 1);
    EXPECT_TRUE(popup->GetComponent<ui::CanvasGroup>()->interactable);
    EXPECT_EQ(popup->transform().Find("Vignette")->gameObject().GetComponent<ui::Image>()->crossFadeAlpha(),
              1);
    ASSERT_TRUE(Click("MenuButton_GameOverPopup"));
    EXPECT_EQ(Stored().parts, 104) << "a reopened popup banks as a new one";
}

// Kills pay the suit experience, not the mission score: no rule of the mission raises the score, so a
// mission fought to its end (scripted or played) shows SCORE 0, and the card shows whatever score there
// is once something sets it.
TEST_F(PopupsTest, TheResultCardCountsUpToTheMissionScoreWhichKillsDoNotRaise) {
    // Straight to mission 1's wave fight.
    EnterMission([](GameSaves& s, GameController&) {
        s.tutorialSeen = true;
        s.currentObjective = 1;
    });
    world.StepSeconds(6);
    const size_t suit = static_cast<size_t>(Saves().currentPlayer);
    const float experience = Saves().money.at(suit);
    int kills = 0;
    // Enemies already dying are passed over, so the count holds only kills made here.
    for (GenericEnemy* e : world.FindObjectsOfType<GenericEnemy>())
        if (!e->death) {
            e->KillEnemy(true);
            ++kills;
        }
    // Without a single kill, the zero score below would prove nothing.
    ASSERT_GT(kills, 0);
    world.StepSeconds(0.5f);
    EXPECT_GT(Saves().money.at(suit), experience) << "the kills paid experience";
    EXPECT_EQ(LevelController::scorePerLevel, 0);
    // The second round reopens the popup after a showing with score 0, so the count-up has to run
    // again and end on the new value.
    for (const float score : {0.0f, 1234.0f}) {
        SCOPED_TRACE(score);
        LevelController::scorePerLevel = score;
        GameObject* popup = OpenPopup(PopupNames::GameOverPopup);
        ASSERT_NE(popup, nullptr);
        // The count-up takes two seconds.
        world.StepSeconds(2.2f);
        EXPECT_EQ(TextOf("ScoreText"), score == 0 ? "0" : "1234");
        popup->GetComponent<GenericPopup>()->ClosePopup();
        world.StepSeconds(0.6f);
    }
}

TEST_F(PopupsTest, ThePausePopupOpenedTwiceShowsTheScoreOfEachTimeAndResumes) {
    EnterVeteranMission();
    GameObject* first = nullptr;
    for (const int score : {10, 25}) {
        SCOPED_TRACE(score);
        LevelController::scorePerLevel = static_cast<float>(score);
        // The popup is opened directly and not through the pause button, so the test stops time
        // itself for Resume to restore.
        Time::SetTimeScale(0);
        GameObject* popup = OpenPopup(PopupNames::PausePopup);
        ASSERT_NE(popup, nullptr);
        if (!first) first = popup;
        EXPECT_EQ(popup, first);
        EXPECT_EQ(TextOf("CurrentScore"), std::to_string(score));
        ASSERT_TRUE(Click("ResumeButton_PausePopup"));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(HudAlpha(), 1);
        world.StepSeconds(0.6f);
        // (The HUD's own pause panel carries that name too.)
        EXPECT_FALSE(popup->activeSelf()) << "closed";
    }
}

TEST_F(PopupsTest, AClosedKeptPopupTakesNoClicksAndASecondOpeningWhileShownGetsItsOwnCopy) {
    EnterWithTallies();
    GameObject* exit = OpenPopup(PopupNames::ExitPopup);
    ASSERT_NE(exit, nullptr);
    GameObject* yes = world.Find("YesButton_ExitPopup");
    ASSERT_NE(yes, nullptr);
    exit->GetComponent<GenericPopup>()->ClosePopup();
    world.StepSeconds(0.6f);
    // A press of that name reaching the closed popup (it stays on the click list) does nothing.
    ButtonsController::TriggerButtonDown(yes);
    world.StepSeconds(1.5f);
    EXPECT_EQ(world.activeSceneName(), "Stage1");
    EXPECT_EQ(Saves().parts, 100);

    GameObject* again = OpenPopup(PopupNames::ExitPopup);
    EXPECT_EQ(again, exit);
    GameObject* second = OpenPopup(PopupNames::ExitPopup);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, exit) << "the kept one is showing";
    const Ref<GameObject> secondRef = second;
    // The first copy already holds the kept place, so closing the second one destroys it.
    second->GetComponent<GenericPopup>()->ClosePopup();
    world.StepSeconds(0.6f);
    EXPECT_FALSE(secondRef) << "only one copy is kept";
}

TEST_F(PopupsTest, AReopenedRevivePopupRevivesAgain) {
    EnterWithTallies();
    Time::SetTimeScale(0);
    GameObject* popup = OpenPopup(PopupNames::RevivePopup);
    ASSERT_NE(popup, nullptr);
    popup->GetComponent<GenericPopup>()->ClosePopup();
    world.StepSeconds(0.6f);
    ASSERT_EQ(OpenPopup(PopupNames::RevivePopup), popup);
    // Closing keeps this popup for reuse, but reviving destroys it even when it was reopened.
    const Ref<GameObject> ref = popup;
    ASSERT_TRUE(Click("ReviveButton_GameOverPopup"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(PopupsTest, TheStartCardClosesItself) {
    EnterMission();
    GameObject* card = world.Instantiate("Popups/StartPopup");
    ASSERT_NE(card, nullptr);
    const Ref<GameObject> ref = card;
    // The card must still be there after 0.5 seconds and be gone by 1.3 in total, with no click,
    // which bounds its lifetime from both sides.
    world.StepSeconds(0.5f);
    EXPECT_TRUE(ref);
    world.StepSeconds(0.8f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace bulwark::test
