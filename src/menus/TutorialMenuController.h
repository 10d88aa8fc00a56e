#pragma once
// The guided menu tutorial: numbered steps, each showing its hint panel and making the buttons to
// press pulse. The upgrade screen and the overlay move it on (NextTutorialStep) while the save's
// `tutorialMenu` is set.
//
// At creation the controller marks the in-game tutorial as seen and the menu tutorial as done, as
// stored saves expect: so the menu tutorial does not start, and a mission played after the menu scene
// showed plays no in-game tutorial unless the settings' replay cleared the mark.
//
// The menu stage and the overlay are found by object name when a step needs them; a step whose
// object the scene lacks skips that action.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace bulwark {

class GameStatus;
class TitleScreenController;
namespace ui {
class Canvas;
}

class TutorialMenuController : public Component {
public:
    struct TutorialProperties {
        Ref<GameObject> tutorialPanel;
        // One hint panel per step.
        std::vector<Ref<GameObject>> tutorialSteps;
    };

    int tutorialStep = 0;
    Ref<TitleScreenController> titleScreenController;
    TutorialProperties tutorialProperties;
    Ref<ui::Canvas> tutorialCanvas;
    GameStatus* gameStatus = nullptr;

    // Designer values: the objects the steps reach by name, and the pulse.
    struct Settings {
        std::vector<std::string> checkPoints{"TutorialCheckPoint0", "TutorialCheckPoint1"};
        std::string joystick = "MenuJoystick";
        std::string autostartTrigger = "AutostartTrigger";
        std::string overlayBackButton = "BackButton_Overlay";
        std::vector<std::string> overlayButtons{"ArmorButton_Overlay", "SpecialButton_Overlay",
                                                "SecondaryButton_Overlay", "PrimaryButton_Overlay"};
        Color pulseStartColor = Color::White();
        Color pulseEndColor{1, 0.92f, 0.016f, 1};
        float pulseSeconds = 0.5f;
        float arrowHighScale = 1.1f;
        float arrowLowScale = 0.9f;
    };
    Settings settings;

    void Awake() override;
    void Start() override;

    void NextTutorialStep();
    void ActivateTutorialsPanel();
    // Pulses `target` between the two colours (its image) or, for an arrow, by scale.
    void HighlightButton(GameObject* target, Color startColor, Color endColor);
    void StopAllPulses();
    int pulsesRunning() const { return static_cast<int>(pulses_.size()); }

private:
    Routine Pulse(Ref<GameObject> target, Color startColor, Color endColor, bool arrow);
    GameObject* Named(const std::string& name);
    void SetJoystick(bool on);
    void SetOverlayBackInteractable(bool on);
    void PaintImage(GameObject* target, Color color);
    std::vector<RoutineId> pulses_;
    std::map<std::string, Ref<GameObject>> found_;
};

}  // namespace bulwark
