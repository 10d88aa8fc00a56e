/*
 * Boots the shared services once and then serves them to the rest of the game. Awake lets the
 * first instance through to InitializeController, whose steps depend on their order: the save
 * record is read before the delayed interface event fires, and the sound controller is set up
 * before music is asked of it. Setters and getters work on the same slots, so whichever runs first
 * fills a slot and the other leaves it alone. Remote configuration is a chain of callbacks, from
 * dependency check through defaults and fetch to FetchComplete, which writes the multipliers on
 * this object.
 */
#include "shell/GameController.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "shell/AchievementsManager.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/SoundController.h"
#include "shell/TweenController.h"

namespace bulwark {
namespace {
constexpr const char* kMenuMusic = "MainSounds/Main Menu/VRX - Main Menu";
// The presence of this preference marks a completed fetch; InitializeRemoteConfig tests for the
// key and does not read its value.
constexpr const char* kRemoteConfigsKey = "remoteConfigs";
}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

// Built once, on the first call, by extending the base class's table. StartGameController passes
// "StartFromAnotherScene" to Invoke as text, so renaming an entry here means changing that string
// as well.
const NamedOps* GameController::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("StartFromAnotherScene", &GameController::StartFromAnotherScene)
                                    .Add("StartGameController", &GameController::StartGameController)
                                    .Add("LoadGame", &GameController::LoadGame);
    return &ops;
}

// ---------------------------------------------------------------- creation

void GameController::Awake() {
    // 1. The build writes no log lines; --log switches the output on again after boot.
    Log::SetEnabled(false);
    // 2. One controller for the whole program: a later copy removes itself before doing anything.
    if (current) {
        // This component belongs to the object being destroyed, so the method must return straight
        // away without touching a member.
        world().DestroyImmediate(&gameObject());
        return;
    }
    current = this;
    // The lambda captures nothing and reads `current` on each call, so it yields null rather than
    // a stale pointer once the controller is gone. It is registered before InitializeController so
    // that the components added there can already reach the store.
    SetSaveControllerProvider([] { return current ? current->GetSaveController() : nullptr; });
    InitializeController();
}

void GameController::InitializeController() {
    // 3.
    world().KeepAlive(&gameObject());
    // 4.
    loginOnGooglePlay = false;
    // These flags are static and outlive an instance. Without the reset, a controller created
    // after an earlier one was destroyed would find this one still true and start no music in step
    // 13.
    mainSoundOnScene = false;
    titleScreenActive = true;
    // 5.
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // 6. The advertisement component joins here once the ads service exists.
    // 7.
    SetCanvas(world().Find("Canvas"));
    SetLoadingCanvas(world().Find("LoadingCanvas"));
    // 8.
    SetSaveController(std::make_unique<SaveController>());
    SetGameStatus(std::make_unique<GameStatus>());
    // 9. In this order.
    SetButtonsController(gameObject().AddComponent<ButtonsController>());
    SetTweenController(gameObject().AddComponent<TweenController>());
    SetAssetsController(gameObject().AddComponent<AssetsController>());
    SetSoundController(gameObject().AddComponent<SoundController>());
    SetAchievementManager(gameObject().AddComponent<AchievementsManager>());
    // Unlike the services above, the configuration is looked up and not added: it has to be on
    // this object already, filled with designer data.
    SetGameConfig();
    // 10.
    Transform* holder = transform().Find("SoundHolder");
    // Without a "SoundHolder" child the static reference is emptied, and step 13 then passes null
    // as the holder.
    soundHolder = holder ? &holder->gameObject() : nullptr;
    // 11.
    StartGameController();
    // 12.
    CheckRemoteDependencies();
    // 13.
    if (!mainSoundOnScene) {
        mainSoundOnScene = true;
        GetSoundController()->AddLoopSound(soundHolder.Get(), kMenuMusic, true, true);
    }
}

void GameController::OnDestroy() {
    // A duplicate that Awake removed also passes through here. The comparison keeps it from
    // unregistering the provider that the surviving controller installed.
    if (current == this) SetSaveControllerProvider(nullptr);
}

void GameController::Start() {
    Application::SetTargetFrameRate(60);
    ChangeResolution();
}

void GameController::ChangeResolution() {
    // Both sides are divided by 1.5 and truncated, so 1920x1080 becomes 1280x720. The width
    // decides whether that is applied: a 900 pixel screen gives 600 and is switched, while 899
    // gives 599 and keeps its resolution.
    const int w = static_cast<int>(static_cast<float>(Screen::width()) / 1.5f);
    const int h = static_cast<int>(static_cast<float>(Screen::height()) / 1.5f);
    if (w >= 600) Screen::SetResolution(w, h, true, 60);
}

// ---------------------------------------------------------------- getters and setters

GameStatus* GameController::GetGameStatus() {
    // A status created here is blank; the save record reaches it only through LoadGame.
    if (!gameStatus) gameStatus = std::make_unique<GameStatus>();
    return gameStatus.get();
}

SaveController* GameController::GetSaveController() {
    if (!saveController) saveController = std::make_unique<SaveController>();
    return saveController.get();
}

GameConfig* GameController::GetGameConfig() {
    // Searches again on each call while the slot is empty, and returns null for as long as the
    // object carries no GameConfig.
    if (!gameConfig) gameConfig = GetComponent<GameConfig>();
    return gameConfig.Get();
}

ButtonsController* GameController::GetButtonsController() {
    if (!buttonsController) buttonsController = gameObject().AddComponent<ButtonsController>();
    return buttonsController.Get();
}

TweenController* GameController::GetTweenController() {
    if (!tweenController) tweenController = gameObject().AddComponent<TweenController>();
    return tweenController.Get();
}

AssetsController* GameController::GetAssetsController() {
    if (!assetsController) assetsController = gameObject().AddComponent<AssetsController>();
    return assetsController.Get();
}

SoundController* GameController::GetSoundController() {
    if (!soundController) {
        soundController = gameObject().AddComponent<SoundController>();
        // This path fills the slot directly and bypasses SetSoundController, so it has to do the
        // same initialisation itself.
        soundController->InitializeSoundManager(1, 1);
    }
    return soundController.Get();
}

AchievementsManager* GameController::GetAchievementManager() {
    if (!achievementManager) achievementManager = gameObject().AddComponent<AchievementsManager>();
    return achievementManager.Get();
}

ui::Canvas* GameController::GetCanvas() {
    if (!canvas) canvas = world().FindObjectOfType<ui::Canvas>();
    return canvas.Get();
}

ui::Canvas* GameController::GetLoadingCanvas() {
    if (!loadingCanvas)
        if (GameObject* o = world().Find("LoadingCanvas")) loadingCanvas = o->GetComponent<ui::Canvas>();
    return loadingCanvas.Get();
}

void GameController::SetGameStatus(std::unique_ptr<GameStatus> status) {
    // When the slot is taken, the object passed in is not moved from and is destroyed with the
    // parameter. Pointers already handed out by GetGameStatus therefore stay valid.
    if (!gameStatus) gameStatus = std::move(status);
}

void GameController::SetSaveController(std::unique_ptr<SaveController> store) {
    if (!saveController) saveController = std::move(store);
}

void GameController::SetButtonsController(ButtonsController* c) {
    if (!buttonsController) buttonsController = c;
}

void GameController::SetTweenController(TweenController* c) {
    if (!tweenController) tweenController = c;
}

void GameController::SetAssetsController(AssetsController* c) {
    if (!assetsController) assetsController = c;
}

void GameController::SetSoundController(SoundController* c) {
    // Leaving early also skips InitializeSoundManager, so a controller already in use is not
    // initialised a second time.
    if (soundController) return;
    soundController = c;
    if (c) c->InitializeSoundManager(1, 1);
}

void GameController::SetAchievementManager(AchievementsManager* c) {
    if (!achievementManager) achievementManager = c;
}

void GameController::SetGameConfig() {
    if (!gameConfig) gameConfig = GetComponent<GameConfig>();
}

void GameController::SetCanvas(Transform* t) {
    if (!t) {
        Log::Info(Describe() + "canvas is null");
        return;
    }
    // Overwrites a filled slot, unlike the service setters, because ReinitializeEveryScene must
    // replace the previous scene's canvas. An object without a Canvas component empties the slot,
    // and GetCanvas then searches the world.
    canvas = t->gameObject().GetComponent<ui::Canvas>();
}

void GameController::SetCanvas(GameObject* o) {
    if (!o) {
        Log::Info(Describe() + "canvas is null");
        return;
    }
    canvas = o->GetComponent<ui::Canvas>();
}

void GameController::SetLoadingCanvas(Transform* t) {
    if (!t) {
        Log::Info(Describe() + "canvas is null");
        return;
    }
    loadingCanvas = t->gameObject().GetComponent<ui::Canvas>();
}

void GameController::SetLoadingCanvas(GameObject* o) {
    // Null is passed on to the Transform overload, which does the logging and keeps the old
    // canvas.
    SetLoadingCanvas(o ? &o->transform() : nullptr);
}

void GameController::ReinitializeEveryScene() {
    SetCanvas(world().Find("Canvas"));
}

// ---------------------------------------------------------------- start-up

void GameController::LoadGame() {
    GameStatus* status = GetGameStatus();
    SaveController* store = GetSaveController();
    if (!deleteData) {
        status->LoadGameStatus(
            store->LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath()));
        return;
    }
    // A fresh record on top of an empty preference store; the save file stays until the next save.
    store->ClearAllData();
    status->LoadGameStatus(GameSaves());
    // Set after LoadGameStatus so that loading the blank record cannot overwrite the mission
    // chosen on this component.
    status->gameSaves.currentMission = currentMission;
}

void GameController::StartGameController() {
    LoadGame();
    // The delay lets InitializeController finish first, so listeners to the interface event find
    // the services in place and the record loaded.
    Invoke("StartFromAnotherScene", 0.1f);
}

void GameController::StartFromAnotherScene() {
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::TitleScreen);
}

// ---------------------------------------------------------------- remote configuration

void GameController::CheckRemoteDependencies() {
    // The answer may arrive after this controller has been destroyed. The callback therefore holds
    // a Ref and gives up when it is empty, instead of capturing `this`.
    Ref<GameController> self(this);
    RemoteConfig& service = RemoteConfig::Of(world());
    service.CheckAndFixDependenciesAsync([self, &service](DependencyStatus status) {
        GameController* c = self.Get();
        if (!c) return;
        if (status == DependencyStatus::Available) {
            c->app = service.DefaultApp();
            c->InitializeRemoteConfig();
        } else {
            Log::Error("Could not resolve all remote service dependencies: " + DependencyStatusName(status));
        }
    });
}

void GameController::InitializeRemoteConfig() {
    // Defaults go in before any fetch, so the keys read in FetchComplete have a neutral value of 1
    // when the remote side supplies none.
    RemoteConfig::Of(world()).SetDefaults({{"player_speed", 1}, {"enemy_life", 1}, {"player_life", 1}});
    // A fetch that succeeded on an earlier run is not repeated.
    if (!Preferences::HasKey(kRemoteConfigsKey)) FetchDataAsync();
}

void GameController::FetchDataAsync() {
    Log::Info("Fetching data...");
    Ref<GameController> self(this);
    RemoteConfig::Of(world()).FetchAsync(0.0, [self](const FetchTask& task) {
        if (GameController* c = self.Get()) c->FetchComplete(task);
    });
}

void GameController::FetchComplete(const FetchTask& task) {
    RemoteConfig& service = RemoteConfig::Of(world());
    // Cancelled and faulted are tested first, so the multipliers and the marker are written only
    // when neither flag is set.
    if (task.isCanceled) {
        Log::Info("Fetch canceled.");
    } else if (task.isFaulted) {
        Log::Info("Fetch encountered an error.");
    } else if (task.isCompleted) {
        Log::Info("Fetch completed successfully!");
        // Read before the activation below: the values active when the fetch ended.
        globalPlayerSpeedMultiplier = 1;
        // The value is read as an integer, so this multiplier moves in whole steps: a remote 2
        // becomes 2.0f.
        globalPlayerLifeMultiplier = static_cast<float>(service.GetLong("player_life"));
        globalEnemyLifeMultiplier = static_cast<float>(service.GetLong("enemy_life"));
        // Written only after a completed fetch, so a cancelled or failed one is tried again on the
        // next run.
        Preferences::SetFloat(kRemoteConfigsKey, 1.0f);
    }
    const ConfigInfo& info = service.Info();
    // Runs whatever the task flags said, since the service keeps its own status of the last fetch.
    // Only Success activates the fetched values; the other two cases just log.
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            service.ActivateFetched();
            Log::Info("Remote data loaded and ready (last fetch time " +
                      RemoteConfig::FormatTime(info.fetchTime) + ").");
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " + RemoteConfig::FormatTime(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
    }
}

}  // namespace bulwark
