// The title screen end to end in a booted game: clicks by button name through the UI's event system,
// the real save in a temporary data folder, the slides' end positions and log lines.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <sstream>

#include "content/GraphicsDef.h"
#include "menus/SettingsPopup.h"
#include "menus/TitleScreenController.h"
#include "menus/TopInfoPanel.h"
#include "menus/TutorialMenuController.h"
#include "platform/input/InputActions.h"
#include "platform/render/Renderer.h"
#include "platform/services/GameServices.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/AchievementsManager.h"
#include "shell/AnalyticsController.h"
#include "shell/ShellTestSupport.h"

namespace bulwark::test {
namespace {

// Fixture for tests that boot the whole menu in their own World. The three pointers at the bottom
// own nothing and are overwritten by each BootTitle, so after a second boot they refer to the
// newer world, and they must not be used once that world is gone.
class TitleScreenTest : public ShellTest {
protected:
    // These flags and the input state are static and outlive a World, so each test sets them
    // itself. Starting signed out also gives meaning to later checks that find loginOnGooglePlay
    // true: the boot must have signed in.
    void SetUp() override {
        ShellTest::SetUp();
        GameController::loginOnGooglePlay = false;
        GameController::titleScreenActive = true;
        Input::Reset();
    }
    // Key bindings are process-wide too. Without the Clear, the J bound to "jump" in the rebinding
    // test would still be in force for the next test.
    void TearDown() override {
        InputActions::Clear();
        Input::Reset();
        ShellTest::TearDown();
    }

    // Boots the menu scene with links and the rate prompt that only record, and lets the title screen
    // load (its buttons come alive when the first interface-loaded event has passed).
    void BootTitle(World& w) {
        // The recording services go in before Boot because the title screen asks the rate prompt
        // in its first frame. Installed any later, they would miss that request.
        PlatformServices& services = PlatformServices::Of(w);
        LinkSettings links;
        links.links = {{"store", "https://bulwark.example.com/store"}};
        auto recorder = std::make_unique<NullLinkService>(links);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. From
        // then on the services own the recorder and the fixture only reads it.
        links_ = recorder.get();
        services.SetLinks(std::move(recorder));
        auto prompt = std::make_unique<NullRatePrompt>();
        prompt_ = prompt.get();
        services.SetRatePrompt(std::move(prompt));
        Boot(w, folder.string());
        w.StepSeconds(0.5f);
        title = w.FindObjectOfType<TitleScreenController>();
        ASSERT_NE(title, nullptr);
    }
    // Clicks a button by its object name and lets the frame deliver it.
    void Click(World& w, const std::string& name) {
        // ASSERT_TRUE needs a function that returns void, and on failure it returns from Click
        // only. The calling test goes on with its next statement.
        ASSERT_TRUE(ui::EventSystem::Of(w).ClickByName(name)) << name;
        // One frame delivers the click but does not finish a slide, so tests that check positions
        // step further themselves.
        w.Step(1.0f / 60);
    }
    // Does nothing when the panel is missing or already closed, so a test can call it whether or
    // not the save holds an answer.
    void AcceptConsent(World& w) {
        if (title->consentPanel && title->consentPanel->activeSelf())
            Click(w, "AcceptConsentButton_TitleScreen");
    }
    // A reference into the running game's record: writing through it changes the game at once but
    // not the file. Use Stored() to see what reached the disk.
    GameSaves& Saves() { return GameController::current->GetGameStatus()->gameSaves; }
    // The save file as the next run reads it.
    GameSaves Stored() {
        // Boots a second game on the same folder and returns its record by value, so the copy
        // outlives that world. GameController::current is shared by all worlds, so the tests call
        // this only after their last use of Saves().
        World next;
        Boot(next, folder.string());
        return GameController::current->GetGameStatus()->gameSaves;
    }
    // Matches any part of a line in the whole history. A test that wants the line from one
    // particular step has to clear the history first.
    static bool LogHas(const std::string& line) {
        for (const std::string& l : Log::History())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    TitleScreenController* title = nullptr;
    NullLinkService* links_ = nullptr;
    NullRatePrompt* prompt_ = nullptr;
};

// Uses two runs on one folder: the first answers the question, the second must not ask it again.
// The inner block ends the first world before its save is read back.
TEST_F(TitleScreenTest, ConsentShowsOnceAndItsAnswerIsStored) {
    {
        World w;
        BootTitle(w);
        ASSERT_TRUE(title->consentPanel->activeSelf());
        // The keyboard's focus stays on the question: nothing behind it can be reached.
        ui::FocusNavigator& focus = ui::FocusNavigator::Of(w);
        // Walks down twice, right, up and left. After each move the focus must be on the toggle or
        // the accept button, so no direction leads out of the panel.
        for (const Vec2 step : {Vec2{0, -1}, Vec2{0, -1}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}}) {
            focus.Move(step);
            ASSERT_NE(focus.focused(), nullptr);
            const std::string name = focus.focused()->gameObject().name();
            EXPECT_TRUE(name == "ConsentToggle_TitleScreen" || name == "AcceptConsentButton_TitleScreen")
                << name;
        }
        focus.Focus(nullptr);
        // Refusing personalised cards: the toggle off, then accept.
        Click(w, "ConsentToggle_TitleScreen");
        // The toggle starts on, so a single click is enough to refuse.
        EXPECT_FALSE(title->consent);
        Click(w, "AcceptConsentButton_TitleScreen");
        EXPECT_FALSE(title->consentPanel->activeSelf());
        EXPECT_TRUE(LogHas("CONSENT False"));
        // ConsentSet says that the question was answered and ConsentGiven what the answer was. A
        // refusal gives true and false, and the ads service is initialised all the same.
        EXPECT_TRUE(PlatformServices::Of(w).ads().ConsentSet());
        EXPECT_FALSE(PlatformServices::Of(w).ads().ConsentGiven());
        EXPECT_TRUE(PlatformServices::Of(w).ads().initialized());
        // The title screen asked the rate prompt once at its first frame.
        EXPECT_EQ(prompt_->requests, 1);
    }
    const GameSaves stored = Stored();
    // The save uses the words differently from the ads service: here consentGiven means that an
    // answer exists, and consent holds the answer itself. A refusal is therefore stored as true
    // and false.
    EXPECT_TRUE(stored.consentGiven);
    EXPECT_FALSE(stored.consent);
    World again;
    // BootTitle points title at the new world's screen, so the check below looks at the second
    // run.
    BootTitle(again);
    EXPECT_FALSE(title->consentPanel->activeSelf());
    // The ads service was initialised from the stored answer at its first frame.
    EXPECT_TRUE(PlatformServices::Of(again).ads().initialized());
}

// Plays one continuous session, where each row starts from the panel positions the row before left
// behind. Rows cannot be reordered or removed on their own.
TEST_F(TitleScreenTest, EachSlideEndsWhereTheDesignPutsIt) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    GameObject& menu = *title->menuPanel;
    GameObject& settings = *title->settingsPanel;
    GameObject& second = *title->bottomSecondMenuPanel;
    // Read before the first click, while the menu is still in its starting place, which is also
    // where it must return when it slides out.
    const float menuOut = title->menuPanelInitialXPos;
    // One click and what it must lead to. With local set, end is compared with the panel's local
    // position, otherwise with its world position; axis 0 picks x and any other value y.
    struct Case {
        const char* button;
        GameObject* panel;
        bool local;
        int axis;
        float end;
        const char* log;
    };
    // The log text follows the menu panel even where the row measures another one. Opening the
    // settings puts the menu away, so that row expects "MENU PANEL OUT" while the settings panel
    // moves in.
    const Case cases[] = {
        {"MenuButton_TitleScreen", &menu, true, 0, title->slides.menuPanelInLocalX, "MENU PANEL IN"},
        {"MenuButton_TitleScreen", &menu, true, 0, menuOut, "MENU PANEL OUT"},
        {"MenuButton_TitleScreen", &menu, true, 0, title->slides.menuPanelInLocalX, "MENU PANEL IN"},
        {"SettingsButton_TitleScreen", &settings, false, 0, title->slides.settingsPanelInX, "MENU PANEL OUT"},
        // The menu button slides the settings out; the settings button then brings them back.
        {"MenuButton_TitleScreen", &settings, false, 0, title->slides.settingsPanelOutX, "MENU PANEL IN"},
        {"SettingsButton_TitleScreen", &settings, false, 0, title->slides.settingsPanelInX, "MENU PANEL OUT"},
        {"MenuButton_TitleScreen", &menu, true, 0, title->slides.menuPanelInLocalX, "MENU PANEL IN"},
        {"GooglePlayButton_TitleScreen", &second, false, 0, title->slides.bottomSecondPanelInX,
         "MENU PANEL OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Keeps an earlier row from satisfying this one: the "MENU PANEL IN" logged by the first
        // row would otherwise also pass the third.
        Log::ClearHistory();
        Click(w, c.button);
        // Waits the full tween time plus a tenth of a second, so the position is read after the
        // slide has come to rest.
        w.StepSeconds(title->timeForTween + 0.1f);
        const Vec3 p = c.local ? c.panel->transform().localPosition() : c.panel->transform().position();
        EXPECT_NEAR(c.axis == 0 ? p.x : p.y, c.end, 0.01f);
        EXPECT_TRUE(LogHas(c.log));
    }
    // The settings slide's flag flips as each slide completes: the game-services button slid them out.
    EXPECT_FALSE(title->settingsMenuPanelActive);
    EXPECT_NEAR(settings.transform().position().x, title->slides.settingsPanelOutX, 0.01f);
    EXPECT_FLOAT_EQ(second.GetComponent<ui::CanvasGroup>()->alpha, 1);
}

// Goes through settings, game services and social in one session, coming back to the menu before
// each. The 0.3 second waits must outlast a slide, because settingsMenuPanelActive changes only
// when the slide completes.
TEST_F(TitleScreenTest, SettingsTogglesItsPanelAndTheSubPanelsShowTheirContent) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "SettingsButton_TitleScreen");
    w.StepSeconds(0.3f);
    EXPECT_TRUE(title->settingsMenuPanelActive);
    EXPECT_FLOAT_EQ(title->settingsPanel->GetComponent<ui::CanvasGroup>()->alpha, 1);
    // The game-services button slides the settings out; pressed twice it shows its own content.
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "GooglePlayButton_TitleScreen");
    w.StepSeconds(0.3f);
    EXPECT_FALSE(title->settingsMenuPanelActive);
    EXPECT_TRUE(title->googlePalyButtonWasPressed);
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "GooglePlayButton_TitleScreen");
    w.StepSeconds(0.3f);
    // The two holders take turns: whichever button was pressed last has its holder active and the
    // other one hidden. The social button below checks the reverse.
    EXPECT_TRUE(title->googlePlayHolder->activeSelf());
    EXPECT_FALSE(title->socialHolder->activeSelf());
    // The social button swaps the content; its rate and like buttons open the configured store page.
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "SocialButton_TitleScreen");
    w.StepSeconds(0.3f);
    EXPECT_TRUE(title->socialHolder->activeSelf());
    EXPECT_FALSE(title->googlePlayHolder->activeSelf());
    Click(w, "RateButton_TitleScreen");
    Click(w, "LikeButton_TitleScreen");
    // Both clicks must reach the recorder, so two entries are expected. The fatal form also
    // protects the index into the list on the next line.
    ASSERT_EQ(links_->opened.size(), 2u);
    EXPECT_EQ(links_->opened[0], "https://bulwark.example.com/store");
}

TEST_F(TitleScreenTest, SigningOutDisablesTheBoardsAndShowsOnlyTheLogin) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    // The local profile signed in by itself at the first frame.
    EXPECT_TRUE(GameController::loginOnGooglePlay);
    // Signed in, the boards can be used and the login button is hidden. The checks after the
    // logout expect each of these turned round.
    EXPECT_TRUE(title->leaderboardButton->interactable());
    EXPECT_FALSE(title->loginButton->gameObject().activeSelf());
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "GooglePlayButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "LogoutButton_TitleScreen");
    // Signing out takes effect within the frame of the click, so nothing more is stepped before
    // these checks.
    EXPECT_FALSE(GameController::loginOnGooglePlay);
    EXPECT_FALSE(title->leaderboardButton->interactable());
    EXPECT_FALSE(title->achievementsButton->interactable());
    EXPECT_TRUE(title->loginButton->gameObject().activeSelf());
    EXPECT_FALSE(title->logoutButton->gameObject().activeSelf());
    EXPECT_FALSE(title->topInfoPanelController->playerNameText->gameObject().activeSelf());
    Click(w, "LoginButton_TitleScreen");
    // The answer to a sign-in arrives some frames after the request, so this direction needs a
    // short wait that signing out did not.
    w.StepSeconds(0.1f);
    EXPECT_TRUE(title->achievementsButton->interactable());
}

TEST_F(TitleScreenTest, TheBoardsShowTheLeaderboardAndTheAchievementsWithTheirTitles) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "GooglePlayButton_TitleScreen");
    w.StepSeconds(0.3f);
    // Submitted straight to the manager, and before the card is opened, so that the card already
    // lists the achievement as unlocked.
    GameController::current->GetAchievementManager()->SumbitAchievement(
        AchievementName::achievement_upgrader);
    Click(w, "AchievementsButton_TitleScreen");
    w.Step(1.0f / 60);
    GameObject* card = w.Find("AchievementsCard");
    ASSERT_NE(card, nullptr);
    const auto& titles = GameServices::Of(w).settings.achievementTitles;
    // The titles are keyed by the enumerator's name as text. Checking the key first gives a clear
    // failure instead of the exception at() would throw.
    ASSERT_TRUE(titles.count("achievement_upgrader"));
    // Counts texts that are exactly the unlocked mark, two spaces and the title. A result of 1
    // means the row is there, is marked, and is not listed twice.
    int unlocked = 0;
    for (ui::Text* t : card->GetComponentsInChildren<ui::Text>())
        if (t->text() == GameServices::Of(w).settings.unlockedMark + "  " + titles.at("achievement_upgrader"))
            ++unlocked;
    EXPECT_EQ(unlocked, 1);
    Click(w, "AchievementsCloseButton");
    w.Step(1.0f / 60);
    // Compares with the count just before the click, so showings from earlier in the run do not
    // matter.
    const int before = GameServices::Of(w).leaderboardShowings();
    Click(w, "LeaderboardButton_TitleScreen");
    EXPECT_EQ(GameServices::Of(w).leaderboardShowings(), before + 1);
}

// Covers both outcomes in one run. If no upgrade screen is registered, the refusal is checked
// first and then a bare template is registered, so the second half runs in either case.
TEST_F(TitleScreenTest, TheEquipmentButtonOpensTheUpgradeScreenOnlyWhenThereIsOne) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    // The resting height before any click, used to show that a refused click leaves the panel
    // where it was.
    const float bottomY = title->bottomMenuPanel->transform().position().y;
    if (!Resources::HasTemplate("Screens/Upgrade")) {
        // Without the upgrade screen nothing slides away.
        Click(w, "EquipmentButton_TitleScreen");
        w.StepSeconds(0.3f);
        EXPECT_TRUE(Log::Contains("no interface Screens/Upgrade"));
        EXPECT_NEAR(title->bottomMenuPanel->transform().position().y, bottomY, 0.01f);
        EXPECT_TRUE(GameController::titleScreenActive);
        Resources::RegisterTemplate(
            "Screens/Upgrade", Template{"Upgrade", [](GameObject& root) { ui::EnsureRectTransform(root); }});
    }
    Click(w, "EquipmentButton_TitleScreen");
    // Long enough for the screen to load, the bottom panel to leave and the top panel's back
    // button to slide in, all of which are checked below.
    w.StepSeconds(1.2f);
    EXPECT_NEAR(title->bottomMenuPanel->transform().position().y, title->slides.bottomMenuPanelOutY, 0.01f);
    EXPECT_FALSE(title->menuButton->gameObject().activeSelf());
    EXPECT_FALSE(GameController::titleScreenActive);
    EXPECT_NE(w.Find("Upgrade"), nullptr);
    EXPECT_TRUE(Log::Contains("BACK BUTTON IN SCENE"));
    // The top panel's back button, slid in, leads back to the title screen.
    TopInfoPanel& top = *title->topInfoPanelController;
    EXPECT_NEAR(top.backButton->transform().position().x, top.backButtonInX, 0.01f);
    Click(w, "BackButton_TopPanel");
    w.StepSeconds(0.3f);
    EXPECT_TRUE(GameController::titleScreenActive);
    EXPECT_NEAR(title->bottomMenuPanel->transform().position().y, title->slides.bottomMenuPanelInY, 0.01f);
}

TEST_F(TitleScreenTest, PlaySavesAndLoadsTheMissionBehindTheLoadingScreen) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    // Accepting the consent may already have written a save. With the file removed, finding it
    // again after the click proves that Play wrote it.
    std::filesystem::remove(SavePath());
    Saves().parts = 77;
    std::optional<std::string> loaded;
    bool coveredWhenLoaded = false;
    // Whether the loading screen is up is recorded inside the event, at the moment the scene
    // loads; by the time StepUntil returns it could be gone.
    w.sceneLoaded.Add(this, [&](const std::string& s) {
        loaded = s;
        coveredWhenLoaded = w.Find("LoadingInterface(Clone)") != nullptr;
    });
    Click(w, "PlayButton_TitleScreen");
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_TRUE(AssetsController::isLoading);
    ASSERT_TRUE(StepUntil(
        w, [&] { return loaded.has_value(); }, 3));
    EXPECT_EQ(*loaded, "Stage1");
    EXPECT_TRUE(coveredWhenLoaded);
    // The handler holds references to loaded and coveredWhenLoaded, which are declared after w and
    // so are destroyed before it. It has to be detached while they still exist.
    w.sceneLoaded.RemoveAll(this);
    EXPECT_EQ(Stored().parts, 77);
}

TEST_F(TitleScreenTest, TheEquipmentButtonBlinksWhileTheSuitHasUpgradePoints) {
    // Both passes share the folder, so the second overwrites the 1 saved by the first with 0. Each
    // pass saves from one world and boots another, because the title screen has to find the points
    // in the save when it starts.
    for (const int points : {1, 0}) {
        SCOPED_TRACE(points);
        {
            World first;
            Boot(first, folder.string());
            Saves().levelPoints.at(static_cast<size_t>(Saves().currentPlayer)) = points;
            GameController::current->GetGameStatus()->SaveGameStatus();
        }
        World w;
        BootTitle(w);
        ui::Button& button = *title->equipmentButton;
        std::vector<Color> seen;
        // Takes four samples one blink interval apart. The colour alternates, so samples 0 and 2
        // agree and 1 differs; which of the two colours comes first depends on the time spent
        // booting, hence the "or" in the check below.
        for (int i = 0; i < 4; ++i) {
            seen.push_back(button.colors().normalColor);
            w.StepSeconds(title->blinkInterval);
        }
        if (points > 0) {
            // This is a handle to the running blink, and 0 means that none is running.
            EXPECT_NE(title->highlightEquipmentButton, 0u);
            EXPECT_NE(seen[0], seen[1]);
            EXPECT_EQ(seen[0], seen[2]);
            EXPECT_TRUE(seen[0] == title->blinkColor || seen[1] == title->blinkColor);
            // Stopping it leaves the button in its resting colour.
            title->StopHighlightEquipmentButton();
            w.StepSeconds(0.3f);
            EXPECT_EQ(button.colors().normalColor, title->blinkRestColor);
        } else {
            EXPECT_EQ(title->highlightEquipmentButton, 0u);
            for (const Color& c : seen)
                EXPECT_EQ(c, Color::White());
        }
    }
}

TEST_F(TitleScreenTest, TopPanelShowsTheSuitsValuesOnceAMissionsTalliesAreBanked) {
    World w;
    BootTitle(w);
    TopInfoPanel& top = *title->topInfoPanelController;
    // The signed-in player's name.
    EXPECT_EQ(top.playerNameText->text(), GameServices::Of(w).UserName());
    // Tallies of a mission banked into the save, as the result popup does.
    GameController* gc = GameController::current.Get();
    gc->currentParts = 3;
    gc->currentUpgradePoints = 2;
    // A reference to the live record, so the additions below are what the panel reads on its next
    // frame. No call tells it to refresh.
    GameSaves& s = Saves();
    const size_t suit = static_cast<size_t>(s.currentPlayer);
    s.parts += gc->currentParts;
    s.levelPoints.at(suit) += gc->currentUpgradePoints;
    s.level.at(suit) = 3;
    s.money.at(suit) = 250;
    w.Step(1.0f / 60);
    EXPECT_EQ(top.partsText->text(), std::to_string(s.parts));
    EXPECT_EQ(top.upgradePointsText->text(), std::to_string(s.levelPoints[suit]));
    EXPECT_EQ(top.cashText->text(), "3");
    // The level indexes levelExperience directly, so level 3 takes entry 3 as the slider's
    // maximum. The suit's money is the count towards it, which makes the text "250/" followed by
    // that entry.
    EXPECT_FLOAT_EQ(top.xpSlider->maxValue(), static_cast<float>(s.levelExperience.at(3)));
    EXPECT_EQ(top.xpText->text(), "250/" + std::to_string(s.levelExperience.at(3)));
}

TEST_F(TitleScreenTest, TheAvatarArrivesFramesLaterAndALateAnswerForAGoneScreenIsDropped) {
    World w;
    PlatformServices::Of(w);
    // Set before Boot so that it already applies to the automatic sign-in. BootTitle is not used
    // here because its half second of stepping would run past both the sign-in and the picture.
    GameServices::Of(w).settings.avatarDelayFrames = 3;
    Boot(w, folder.string());
    w.Step(1.0f / 60);
    auto* top = w.FindObjectOfType<TopInfoPanel>();
    ASSERT_NE(top, nullptr);
    // Signed in a frame after the first, then the picture a few frames after that.
    ASSERT_TRUE(StepUntil(
        w, [&] { return GameController::loginOnGooglePlay; }, 0.2f));
    // The three-frame delay leaves a gap between the sign-in and its picture, and this check falls
    // into it.
    EXPECT_FALSE(top->googlePlayImage->gameObject().activeSelf());
    ASSERT_TRUE(StepUntil(
        w, [&] { return top->googlePlayImage->gameObject().activeSelf(); }, 1));
    EXPECT_NE(top->googlePlayImage->sprite, nullptr);

    // A sign-in answer that comes after its screen went does nothing.
    World gone;
    Boot(gone, folder.string());
    gone.Step(1.0f / 60);
    // The automatic sign-in may already have gone through, so both the flag and the service are
    // put back to signed out. After that only the new request could turn the flag true.
    GameController::loginOnGooglePlay = false;
    GameServices::Of(gone).SignOut();
    gone.FindObjectOfType<TitleScreenController>()->LoginButtonPressed();
    gone.DestroyImmediate(gone.Find("TitleScreenInterface"));
    // Longer than the 0.2 seconds the first half allows for a sign-in, so the answer has had time
    // to arrive and be dropped.
    gone.StepSeconds(0.3f);
    EXPECT_FALSE(GameController::loginOnGooglePlay);
}

TEST_F(TitleScreenTest, MenuTutorialStepsShowTheirHintsPulseAndSaveAtTheEnd) {
    World w;
    BootTitle(w);
    // Creating the tutorial marks the in-game tutorial seen and the menu tutorial done.
    EXPECT_TRUE(Saves().tutorialSeen);
    // This flag reads the opposite way to tutorialSeen: false means that the menu tutorial is
    // done.
    EXPECT_FALSE(Saves().tutorialMenu);
    auto* tutorial = w.FindObjectOfType<TutorialMenuController>();
    ASSERT_NE(tutorial, nullptr);
    const auto& steps = tutorial->tutorialProperties.tutorialSteps;
    // The loop below runs up to index 6, so there must be at least seven steps.
    ASSERT_GE(steps.size(), 7u);
    // Removed so that the file found after the last step must have been written by the tutorial
    // itself.
    std::filesystem::remove(SavePath());
    // Call number n must leave step n as the only active one. The first call already moves on to
    // index 1, so index 0 is not checked.
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        tutorial->NextTutorialStep();
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i]->activeSelf(), static_cast<int>(i) == step);
        if (step == 1) {
            // The upgrade button pulses towards the end colour over real time.
            auto* image = title->upgradeButton->GetComponent<ui::Image>();
            const Color before = image->color();
            // Stops just short of one full pulse, while the pulse is still running and the colour
            // is away from where it began.
            w.StepSeconds(tutorial->settings.pulseSeconds * 0.9f);
            EXPECT_NE(image->color(), before);
            EXPECT_GT(tutorial->pulsesRunning(), 0);
        }
        if (step == 3) {
            EXPECT_EQ(tutorial->pulsesRunning(), 0);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(Stored().tutorialMenu);
}

TEST_F(TitleScreenTest, SettingsSoundButtonsSaveBothVolumes) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    Click(w, "MenuButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "SettingsButton_TitleScreen");
    w.StepSeconds(0.3f);
    Click(w, "SoundOffButton_SettingsPopup");
    EXPECT_FLOAT_EQ(Saves().fxVolume, 0);
    EXPECT_FLOAT_EQ(Saves().musicVolume, 0);
    // The test does not save anything itself, so zeros in the file show that the button wrote both
    // volumes.
    const GameSaves off = Stored();
    EXPECT_FLOAT_EQ(off.fxVolume, 0);
    EXPECT_FLOAT_EQ(off.musicVolume, 0);
}

TEST_F(TitleScreenTest, AReboundKeySurvivesARestartAndTheDefaultsComeBack) {
    {
        World w;
        BootTitle(w);
        AcceptConsent(w);
        Click(w, "SettingsButton_TitleScreen");
        w.StepSeconds(0.3f);
        Click(w, "GameControlButton_SettingsPopup");
        Click(w, "Rebind_jump");
        auto* settings = w.FindObjectOfType<SettingsPopup>();
        ASSERT_NE(settings, nullptr);
        // From here the popup is waiting for a key and takes the next one pressed for this action.
        EXPECT_EQ(settings->rebinding(), "jump");
        // Press and release go into separate frames, so the popup sees the key go down and the
        // input is clean again before the checks.
        Input::InjectKeyDown(KeyCode::J);
        w.Step(1.0f / 60);
        Input::InjectKeyUp(KeyCode::J);
        w.Step(1.0f / 60);
        EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::J);
        EXPECT_EQ(settings->controls.front().keyText->text(), "j");
    }
    // The bindings would outlive the world, so ending it is not enough to imitate a restart. Only
    // after this Clear does finding J again prove that it was read from storage.
    InputActions::Clear();
    World again;
    BootTitle(again);
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::J);
    AcceptConsent(again);
    Click(again, "MenuButton_TitleScreen");
    again.StepSeconds(0.3f);
    Click(again, "SettingsButton_TitleScreen");
    again.StepSeconds(0.3f);
    Click(again, "GameControlButton_SettingsPopup");
    Click(again, "RestoreDefaultsButton_SettingsPopup");
    EXPECT_EQ(InputActions::KeyFor("jump"), InputActions::DefaultKeyFor("jump"));
}

// The quality button steps through graphics.json's levels by click, shows the one chosen, keeps it in
// the preferences, and the next scene that sets up its environment draws with it.
TEST_F(TitleScreenTest, TheQualityButtonChoosesTheLevelTheNextSceneDrawsWith) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    Click(w, "SettingsButton_TitleScreen");
    w.StepSeconds(0.3f);
    auto* settings = w.FindObjectOfType<SettingsPopup>();
    ASSERT_NE(settings, nullptr);
    // A copy, not a reference: next below refers to one of its elements and is still used after
    // the arena scene has replaced the menu.
    const std::vector<std::string> levels = settings->qualityLevels;
    ASSERT_GE(levels.size(), 2u);
    // No choice yet: the renderer's default level (this backend is no software rasteriser).
    EXPECT_EQ(Preferences::GetString(kQualityPreference), "");
    const GraphicsDef& graphics = LoadGraphicsDef();
    EXPECT_EQ(settings->Quality(), graphics.defaultLevel);
    // The position of the default level, from which one click goes to the next and wraps at the
    // end. With three levels and the default at index 2, the next is (2 + 1) % 3 = 0.
    const auto at = std::find(levels.begin(), levels.end(), graphics.defaultLevel) - levels.begin();
    const std::string& next = levels[static_cast<size_t>(at + 1) % levels.size()];
    Click(w, "QualityButton_SettingsPopup");
    EXPECT_EQ(Preferences::GetString(kQualityPreference), next);
    // The button shows the level's name in capitals while the preference keeps it as written. The
    // cast to unsigned char is needed because toupper is undefined for negative values.
    std::string shown = next;
    for (char& c : shown)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(settings->qualityText->text(), shown);
    // Every level comes round once per lap.
    for (size_t i = 0; i < levels.size(); ++i)
        Click(w, "QualityButton_SettingsPopup");
    EXPECT_EQ(Preferences::GetString(kQualityPreference), next);
    // A scene that sets up its environment draws at the chosen level's detail from its load on.
    w.LoadSceneNow("arena");
    EXPECT_FLOAT_EQ(Renderer::Of(w).settings.lodScale, graphics.Find(next)->lodScale);
    EXPECT_EQ(Renderer::Of(w).settings.surfaceDetail, graphics.Find(next)->surfaceDetail);
}

TEST_F(TitleScreenTest, TheSettingsPopupOpensByNameAndClosesOnItsButton) {
    World w;
    BootTitle(w);
    AcceptConsent(w);
    GameObject* popup = GameController::current->GetAssetsController()->LoadPopup(PopupNames::SettingsPopup,
                                                                                  &title->gameObject());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetComponentInChildren<SettingsPopup>(), nullptr);
    w.StepSeconds(1);
    // The Ref turns false once its object is destroyed, so it can still be asked after the popup
    // has gone, when the plain pointer no longer can.
    const Ref<GameObject> ref = popup;
    Click(w, "CloseButton_SettingsPopup");
    w.StepSeconds(1);
    EXPECT_FALSE(ref);
}

TEST_F(TitleScreenTest, TheAnalyticsFileCountsAMissionStartAndAWin) {
    World w;
    BootTitle(w);
    AnalyticsController::MissionStarted(w, 0);
    AnalyticsController::MissionWon(w, 0);
    AppOptions options;
    options.dataDir = folder.string();
    char* text = nullptr;
    size_t size = 0;
    // Collects the report in memory. The buffer and its size are only up to date after a flush or
    // close, so the stream is closed before the string is built, and the buffer must then be
    // released with free.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_EQ(RunAnalyticsReport(options, out), 0);
    std::fclose(out);
    const std::string report(text, size);
    std::free(text);
    EXPECT_NE(report.find("0"), std::string::npos);
    AnalyticsSummary summary;
    ASSERT_TRUE(SummariseAnalytics(FileAnalytics::FilePath(), summary));
    // The start and the win belong to the same mission, so they must be gathered under one entry
    // named "0" and not make two.
    ASSERT_EQ(summary.progressions.size(), 1u);
    EXPECT_EQ(summary.progressions[0].name, "0");
    EXPECT_EQ(summary.progressions[0].started, 1);
    EXPECT_EQ(summary.progressions[0].completed, 1);
    // The two calls above lead to three events, so one more is recorded along the way. This number
    // has to change whenever booting or either call records more or less.
    EXPECT_EQ(summary.events, 3);
}

}  // namespace
}  // namespace bulwark::test
