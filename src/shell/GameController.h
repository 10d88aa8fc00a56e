#pragma once
// The game shell: one component on a scene object of the first scene, kept alive across every scene
// change. At creation it builds the shared services (save store, game status, button events, tweens,
// interface manager, sound, achievements), loads the save record, starts the menu music, raises the first
// interface-loaded event and starts the remote-configuration fetch of the three balance multipliers.
// Every other component reaches the services through GameController::current and the getters, which
// fill an empty slot on first use.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/RemoteConfig.h"
#include "shell/GameConfig.h"
#include "shell/GameStatus.h"
#include "shell/SaveController.h"

namespace bulwark {

class AchievementsManager;
class AssetsController;
class ButtonsController;
class GameObject;
class SoundController;
class TweenController;
namespace ui {
class Canvas;
}

class GameController : public Component {
public:
    // Class-wide.
    static inline Ref<GameController> current;
    // The child "SoundHolder" of the controller's object; the sound controller's sources live on it.
    static inline Ref<GameObject> soundHolder;
    static inline bool mainSoundOnScene = false;
    static inline bool loginOnGooglePlay = false;
    static inline bool titleScreenActive = true;

    // Designer values and services, in declaration order.
    bool deleteData = false;
    Ref<ui::Canvas> canvas;
    Ref<ui::Canvas> loadingCanvas;
    std::unique_ptr<SaveController> saveController;
    Ref<ButtonsController> buttonsController;
    Ref<TweenController> tweenController;
    Ref<AssetsController> assetsController;
    Ref<SoundController> soundController;
    Ref<AchievementsManager> achievementManager;
    std::unique_ptr<GameStatus> gameStatus;
    Ref<GameConfig> gameConfig;
    int currentParts = 0;
    int currentUpgradePoints = 0;
    float globalPlayerSpeedMultiplier = 1.0f;
    float globalPlayerLifeMultiplier = 1.0f;
    float globalEnemyLifeMultiplier = 1.0f;
    int currentMission = 0;
    // The remote services' application instance, once they are available.
    RemoteApp* app = nullptr;

    GameController();
    ~GameController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const NamedOps* GetNamedOps() const override;

    // Getters: each fills an empty slot first, so none returns nothing.
    GameStatus* GetGameStatus();
    SaveController* GetSaveController();
    GameConfig* GetGameConfig();
    ButtonsController* GetButtonsController();
    TweenController* GetTweenController();
    AssetsController* GetAssetsController();
    SoundController* GetSoundController();
    AchievementsManager* GetAchievementManager();
    // The first canvas in the loaded scenes when the slot is empty (may still be null: no canvas at all).
    ui::Canvas* GetCanvas();
    ui::Canvas* GetLoadingCanvas();

    // Setters store the service only when the slot is empty.
    void SetGameStatus(std::unique_ptr<GameStatus> status);
    void SetSaveController(std::unique_ptr<SaveController> store);
    void SetButtonsController(ButtonsController* c);
    void SetTweenController(TweenController* c);
    void SetAssetsController(AssetsController* c);
    void SetSoundController(SoundController* c);
    void SetAchievementManager(AchievementsManager* c);
    void SetGameConfig();

    // Canvas operations; given nothing, each logs and keeps the old value.
    void SetCanvas(Transform* t);
    void SetCanvas(GameObject* o);
    void SetLoadingCanvas(Transform* t);
    void SetLoadingCanvas(GameObject* o);
    // After every scene load: the new scene's "Canvas".
    void ReinitializeEveryScene();

    // Start-up.
    void LoadGame();
    void StartGameController();
    void StartFromAnotherScene();
    void ChangeResolution();

    // Remote configuration.
    void InitializeRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(const FetchTask& task);

private:
    void InitializeController();
    void CheckRemoteDependencies();
};

}  // namespace bulwark
