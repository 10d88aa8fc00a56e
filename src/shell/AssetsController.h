#pragma once
// The interface and popup manager: moves the player between scenes behind the sliding loading screen,
// swaps full-screen interfaces within a scene and opens popups over the current screen. A component on
// the game controller's object, alive for the whole program.
//
// A scene change runs: loading screen slides in (0.4 s), the scene loads, after 0.1 s the loading screen
// slides out (0.4 s), then onInterfaceWasLoaded. The listeners that chain the steps remove themselves.

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;
class GenericInterfaceController;
class LoadingAnimationManager;

class AssetsController : public Component {
public:
    // A scene change is in progress: set at its start, cleared when the new scene has loaded and again
    // when a transition ends.
    static inline bool isLoading = false;
    // The interface that initialised last.
    static inline Ref<GenericInterfaceController> currentInterface;

    // The loading screen covers the display and the new content is ready (without auto transition).
    static inline Event<> onMiddleTransitionReached;
    // A transition has ended.
    static inline Event<InterfacesName> onInterfaceWasLoaded;
    // Offered to popups; no popup of this game raises it.
    static inline Event<GameObject*> onPopupWasClosed;

    Ref<LoadingAnimationManager> loadingAnimation;
    std::string levelToLoad;
    InterfacesName interfaceToLoad = InterfacesName::TitleScreen;
    Ref<GameObject> interfaceToDestroy;
    bool loadInterface = false;
    Ref<GameObject> currentLoadingInterface;
    bool continueTransition = false;
    // The device's activity indicator (a spinner on phones); shown while the scene loads.
    bool activityIndicatorShown = false;

    void Awake() override;
    void OnDestroy() override;
    const NamedOps* GetNamedOps() const override;

    void LoadNewScene(SceneNames scene, bool autoTransition);
    // Shows the popup over the main canvas; returns it (null when its template is missing). A popup
    // that can reopen is copied from its template once per scene and then reused once closed.
    GameObject* LoadPopup(PopupNames popUp, GameObject* lastInterface);
    // Shows the loading screen for 1 s without loading anything.
    void Loading();
    void FinishLoading();
    void LoadNewInterface(InterfacesName screen, GameObject* interfaceToDestroy, bool autotransition);
    void LoadInterface(InterfacesName screen, GameObject* toDestroy, bool autotransition) {
        LoadNewInterface(screen, toDestroy, autotransition);
    }
    // Loads the scene SceneNameOf(scene) names, as LoadNewScene does: the SceneNames member names
    // themselves ("Game", "Upgrade") name no scene of the game.
    void LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition);
    void StartLoadingCoroutine(SceneNames scene, float waitTime, bool autoTransition);

    static void TriggerInterfaceWasLoadedEvent(InterfacesName screen);
    static void TriggerPopupWasClosedEvent(GameObject* parent);
    static void TriggerMiddleTransitionReachedEvent();

    // The scene a SceneNames value loads: "Stage1" for Game, "1_MainMenu" for every other.
    static std::string SceneNameOf(SceneNames scene);

    // The chained steps.
    void BeginLoadingLevelProcess();
    void OnSceneLoaded(const std::string& scene);
    void ContinueLevelTransition();
    void LoadingLevelComplete();
    void BeginLoadingInterfaceProcess();
    void LoadingInterfaceComplete();

private:
    // The kept copy per popup name; it dies with its scene's canvas.
    std::array<Ref<GameObject>, EnumCount<PopupNames>()> keptPopups_{};

    void BeginSceneChange(std::string level, bool autoTransition);
    Routine LoadAfter(SceneNames scene, float waitTime);
};

}  // namespace bulwark
