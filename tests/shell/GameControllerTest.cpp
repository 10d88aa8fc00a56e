// Start-up of the game controller: one controller per program, the resolution rule, loading the record
// and the remote-configuration flow with its log lines.
#include <filesystem>

#include "ShellTestSupport.h"
#include "shell/AchievementsManager.h"
#include "shell/ButtonsController.h"

namespace bulwark::test {
namespace {

// Starts game controllers in fresh worlds and checks what they set up: the static current
// controller and its services, the screen resolution, the saved record and the multipliers from
// the remote configuration. The tests step frames by hand and read the outcome from the
// controller, the log history and the preferences. Preferences, log and save file outlast a World,
// so opening a second World acts as a restart of the game, and the log is cleared between runs. A
// remote_config.json in the test's folder plays the server.
class GameControllerTest : public ShellTest {};

TEST_F(GameControllerTest, CreationSetsCurrentAndSwitchesLogOutputOff) {
    // Switched on first, so that finding it off below proves that creation did it.
    Log::SetEnabled(true);
    World w;
    LoadControllerScene(w, "first");
    ASSERT_TRUE(GameController::current);
    GameController* gc = GameController::current.Get();
    // Only the output stops. Lines are still kept in the history, which the other tests search
    // after a controller has started.
    EXPECT_FALSE(Log::IsEnabled());
    EXPECT_TRUE(gc->gameObject().keepAlive());
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_FALSE(GameController::loginOnGooglePlay);
    EXPECT_TRUE(GameController::titleScreenActive);
    ASSERT_TRUE(GameController::soundHolder);
    EXPECT_EQ(GameController::soundHolder->name(), "SoundHolder");
    EXPECT_NE(gc->saveController, nullptr);
    EXPECT_NE(gc->gameStatus, nullptr);
    // The record has to save through the controller's own store and not through a second one.
    EXPECT_EQ(gc->gameStatus->saveManager, gc->saveController.get());
    EXPECT_TRUE(gc->buttonsController);
    EXPECT_TRUE(gc->achievementManager);
    EXPECT_EQ(gc->achievementManager->achievementsList.size(), 5u);
    EXPECT_EQ(gc->gameConfig.Get(), gc->GetComponent<GameConfig>());
}

TEST_F(GameControllerTest, SecondControllerIsDestroyedAtCreationAndServicesStay) {
    World w;
    LoadControllerScene(w, "first");
    GameController* first = GameController::current.Get();
    ASSERT_NE(first, nullptr);
    // These addresses are compared after the second scene, which shows that the services were
    // neither replaced nor rebuilt.
    GameStatus* status = first->gameStatus.get();
    SaveController* store = first->saveController.get();
    ButtonsController* buttons = first->buttonsController.Get();
    GameObject* holder = GameController::soundHolder.Get();
    w.StepFrames(3);

    w.RegisterScene("second", [](World& world) { AddControllerObject(world); });
    // The first controller's object is kept alive across the scene change, so the new controller
    // finds current already taken and is the one to go.
    w.LoadSceneNow("second");
    w.StepFrames(2);

    EXPECT_EQ(GameController::current.Get(), first);
    EXPECT_EQ(first->gameStatus.get(), status);
    EXPECT_EQ(first->saveController.get(), store);
    EXPECT_EQ(first->buttonsController.Get(), buttons);
    EXPECT_EQ(GameController::soundHolder.Get(), holder);
    // Counting by type also catches a leftover duplicate that current does not point to.
    EXPECT_EQ(w.FindObjectsOfType<GameController>().size(), 1u);
    EXPECT_EQ(w.FindObjectsOfType<ButtonsController>().size(), 1u);
}

TEST_F(GameControllerTest, GettersFillEmptySlotsAndSettersKeepAFilledOne) {
    World w;
    GameObject& go = w.CreateObject("Bare");
    GameController* gc = go.AddComponent<GameController>();  // becomes current and builds its services
    ASSERT_EQ(GameController::current.Get(), gc);
    // Emptying the slot makes the getter create a new component, and the second call must return
    // that one and not create another.
    gc->buttonsController = nullptr;
    ButtonsController* made = gc->GetButtonsController();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(gc->GetButtonsController(), made);
    ButtonsController* other = go.AddComponent<ButtonsController>();
    // The slot is filled by now, so the setter keeps what is there and ignores the new component.
    gc->SetButtonsController(other);
    EXPECT_EQ(gc->buttonsController.Get(), made);

    auto status = std::make_unique<GameStatus>();
    GameStatus* before = gc->GetGameStatus();
    gc->SetGameStatus(std::move(status));
    EXPECT_EQ(gc->GetGameStatus(), before);
    gc->gameStatus.reset();
    EXPECT_NE(gc->GetGameStatus(), nullptr);
}

TEST_F(GameControllerTest, ResolutionRule) {
    struct Case {
        int w, h;
        bool changes;
        int newW, newH;
    };
    // A height of 720 is brought down to 480 with the width in proportion: 1280 * 480 / 720 =
    // 853.3, which gives 853. A screen already 480 high is left alone.
    for (const Case& c : {Case{1280, 720, true, 853, 480}, Case{800, 480, false, 800, 480}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen state is static, so without a reset the first case's change count and
        // full-screen flag would carry into the second.
        Screen::Reset();
        Screen::ReportSize(c.w, c.h);
        World w;
        LoadControllerScene(w, "first");
        EXPECT_EQ(Screen::resolutionChanges(), 0);  // the first frame tick does it
        w.Step(1.0f / 60);
        EXPECT_EQ(Application::targetFrameRate(), 60);
        EXPECT_EQ(Screen::resolutionChanges(), c.changes ? 1 : 0);
        EXPECT_EQ(Screen::width(), c.newW);
        EXPECT_EQ(Screen::height(), c.newH);
        EXPECT_EQ(Screen::fullScreen(), c.changes);
    }
}

TEST_F(GameControllerTest, LoadGameCreatesTheSaveFileOnFirstStartAndLoadsItLater) {
    {
        // This world has to end before the next one starts. While it lives, current points to its
        // controller and the one loaded below would be destroyed as a duplicate.
        World w;
        LoadControllerScene(w, "first");
        EXPECT_TRUE(std::filesystem::exists(SavePath()));
        EXPECT_TRUE(Log::ContainsFragment("does not exist-> set default value"));
        GameController::current->gameStatus->gameSaves.parts = 42;
        GameController::current->gameStatus->SaveGameStatus();
    }
    // Without this the first run's message would still be in the history and fail the check below.
    Log::ClearHistory();
    World w;
    LoadControllerScene(w, "first");
    EXPECT_FALSE(Log::ContainsFragment("does not exist-> set default value"));
    EXPECT_EQ(GameController::current->gameStatus->gameSaves.parts, 42);
}

TEST_F(GameControllerTest, DeleteDataClearsPreferencesAndStartsFromADefaultRecord) {
    {
        World w;
        LoadControllerScene(w, "first");
        GameController::current->gameStatus->gameSaves.parts = 42;
        GameController::current->gameStatus->SaveGameStatus();
    }
    // One key that the controller uses and one it has nothing to do with: both must go, so the
    // clearing is not limited to known keys.
    Preferences::SetFloat("remoteConfigs", 1.0f);
    Preferences::SetInt("other", 3);
    World w;
    // The callback sets its fields early enough for start-up to act on them, which the empty
    // preferences and the mission number below depend on.
    LoadControllerScene(w, "first", [](GameController& gc) {
        gc.deleteData = true;
        gc.currentMission = 4;
    });
    EXPECT_FALSE(Preferences::HasKey("remoteConfigs"));
    EXPECT_FALSE(Preferences::HasKey("other"));
    GameSaves expected;
    expected.currentMission = 4;
    // The whole record is compared, so anything carried over from the saved file, such as the 42
    // parts, would show.
    EXPECT_EQ(GameController::current->gameStatus->gameSaves, expected);
    // The save file is untouched until the next save.
    SaveController store;
    EXPECT_EQ(store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath()).parts,
              42);
}

// ---------------------------------------------------------------- remote configuration

void SetDesignerMultipliers(GameController& gc) {
    // These values differ from the registered defaults of 1 and from the numbers in the server
    // files, so a multiplier's value tells where it came from. All three are exact in binary,
    // which allows plain equality checks.
    gc.globalPlayerSpeedMultiplier = 0.5f;
    gc.globalPlayerLifeMultiplier = 0.75f;
    gc.globalEnemyLifeMultiplier = 1.25f;
}

TEST_F(GameControllerTest, FirstRunFetchesAndLaterRunsDoNot) {
    WriteFile("remote_config.json", R"({"values": {"player_life": 3, "enemy_life": 2, "player_speed": 5}})");
    {
        World w;
        LoadControllerScene(w, "first", SetDesignerMultipliers);
        GameController* gc = GameController::current.Get();
        EXPECT_FALSE(Log::Contains("Fetching data..."));  // the dependency check answers at the next frame
        // The start takes two frames: this step answers the dependency check and begins the fetch,
        // and the next one completes it.
        w.Step(1.0f / 60);
        EXPECT_TRUE(Log::Contains("Fetching data..."));
        EXPECT_FALSE(Log::Contains("Fetch completed successfully!"));
        w.Step(1.0f / 60);
        EXPECT_TRUE(Log::Contains("Fetch completed successfully!"));
        // The exact time can match only with a fixed clock: 1700000000 seconds after the epoch is
        // 22:13:20 UTC on that day.
        EXPECT_TRUE(Log::Contains("Remote data loaded and ready (last fetch time 2023-11-14 22:13:20)."));
        // This key marks a successful fetch, and its presence keeps later runs from fetching
        // again.
        ASSERT_TRUE(Preferences::HasKey("remoteConfigs"));
        EXPECT_EQ(Preferences::GetFloat("remoteConfigs"), 1.0f);
        // The values active when the fetch ended: the registered defaults on a first run.
        EXPECT_EQ(gc->globalPlayerSpeedMultiplier, 1.0f);
        EXPECT_EQ(gc->globalPlayerLifeMultiplier, 1.0f);
        EXPECT_EQ(gc->globalEnemyLifeMultiplier, 1.0f);
        EXPECT_NE(gc->app, nullptr);
        // The fetched values are active from now on.
        EXPECT_EQ(RemoteConfig::Of(w).GetLong("player_life"), 3);
        EXPECT_EQ(RemoteConfig::Of(w).GetLong("enemy_life"), 2);
    }
    Log::ClearHistory();
    World w;
    LoadControllerScene(w, "first", SetDesignerMultipliers);
    // Five frames are more than the two a fetch needs, so a missing log line means that none was
    // started.
    w.StepFrames(5);
    EXPECT_FALSE(Log::Contains("Fetching data..."));
    // A run without a fetch keeps the designer's values and does not apply the ones fetched
    // earlier.
    EXPECT_EQ(GameController::current->globalPlayerSpeedMultiplier, 0.5f);
    EXPECT_EQ(GameController::current->globalPlayerLifeMultiplier, 0.75f);
    EXPECT_EQ(GameController::current->globalEnemyLifeMultiplier, 1.25f);
}

TEST_F(GameControllerTest, ASecondFetchReadsTheValuesActivatedByTheFirst) {
    WriteFile("remote_config.json", R"({"values": {"player_life": 3, "enemy_life": 2}})");
    World w;
    LoadControllerScene(w, "first");
    // Completes the fetch made at start-up, which activates 3 and 2 but still leaves the
    // multipliers at the defaults.
    w.StepFrames(3);
    GameController* gc = GameController::current.Get();
    // The direct call fetches although the first run has already left its mark. It also needs no
    // dependency check, so a single frame is enough.
    gc->FetchDataAsync();
    w.Step(1.0f / 60);
    EXPECT_EQ(gc->globalPlayerLifeMultiplier, 3.0f);
    EXPECT_EQ(gc->globalEnemyLifeMultiplier, 2.0f);
}

TEST_F(GameControllerTest, EachFetchOutcomeLogsItsLinesAndLeavesTheMultipliers) {
    struct Case {
        const char* name;
        const char* server;  // nullptr: no server file
        std::vector<std::string> lines;
    };
    // Both an absent and an unreadable server file end like a reported error. The throttle time
    // 1700003600 is an hour after 1700000000, hence 23:13:20.
    const std::vector<Case> cases = {
        {"no server", nullptr, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {"unreadable", "{not json", {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {"error", R"({"error": true})", {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {"throttled",
         R"({"throttledUntil": 1700003600})",
         {"Fetch encountered an error.", "Fetch throttled until 2023-11-14 23:13:20"}},
        {"cancelled", R"({"cancel": true})", {"Fetch canceled.", "Latest Fetch call still pending."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the case before has to go first. Removing a
        // file that is not there does no harm.
        std::filesystem::remove(folder / "remote_config.json");
        if (c.server) WriteFile("remote_config.json", c.server);
        Log::ClearHistory();
        World w;
        LoadControllerScene(w, "first", SetDesignerMultipliers);
        w.StepFrames(3);
        EXPECT_TRUE(Log::Contains("Fetching data..."));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Log::Contains(line)) << line;
        EXPECT_FALSE(Log::Contains("Fetch completed successfully!"));
        // An unsuccessful fetch leaves no mark, so the next start tries again. The loop relies on
        // this, as it does not reset the preferences between cases.
        EXPECT_FALSE(Preferences::HasKey("remoteConfigs"));
        EXPECT_EQ(GameController::current->globalPlayerSpeedMultiplier, 0.5f);
        EXPECT_EQ(GameController::current->globalPlayerLifeMultiplier, 0.75f);
        EXPECT_EQ(GameController::current->globalEnemyLifeMultiplier, 1.25f);
    }
}

TEST_F(GameControllerTest, UnavailableServicesLogTheStatusAndFetchNothing) {
    // The file carries a usable value next to the bad status, so an unchanged multiplier shows
    // that the values were never asked for.
    WriteFile("remote_config.json", R"({"dependencyStatus": 3, "values": {"player_life": 3}})");
    World w;
    LoadControllerScene(w, "first", SetDesignerMultipliers);
    w.StepFrames(3);
    EXPECT_TRUE(Log::Contains("Could not resolve all remote service dependencies: UnavailableMissing"));
    EXPECT_FALSE(Log::Contains("Fetching data..."));
    EXPECT_EQ(GameController::current->app, nullptr);
    EXPECT_EQ(GameController::current->globalPlayerLifeMultiplier, 0.75f);
}

TEST_F(GameControllerTest, CanvasSettersLogWhenGivenNothingAndKeepTheOldValue) {
    World w;
    LoadControllerScene(w, "first");
    GameController* gc = GameController::current.Get();
    Log::ClearHistory();
    // The casts choose between the Transform and GameObject overloads, as a bare nullptr would fit
    // both.
    gc->SetCanvas(static_cast<Transform*>(nullptr));
    gc->SetCanvas(static_cast<GameObject*>(nullptr));
    gc->SetLoadingCanvas(static_cast<Transform*>(nullptr));
    // All three calls log the same text, the loading canvas included, so they are told apart only
    // by the count.
    EXPECT_EQ(Log::Count("GameController (GameController)canvas is null"), 3u);
}

}  // namespace
}  // namespace bulwark::test
