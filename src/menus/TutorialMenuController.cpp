/*
 * Leads the player through the menu tutorial one step at a time. Each call of NextTutorialStep
 * raises the counter, shows the panel with that index and then applies the step's own changes to
 * the joystick, buttons and checkpoints. Scene objects are reached by names from the settings
 * through a cache, which matters because several of them are hidden and shown again later.
 * Highlights are endless routines whose ids are collected, so a step can end them all together
 * before it repaints the buttons.
 */
#include "menus/TutorialMenuController.h"

#include <algorithm>

#include "menus/TitleScreenController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/GameController.h"

namespace bulwark {

void TutorialMenuController::Awake() {
    GameController* gc = GameController::current.Get();
    gameStatus = gc ? gc->GetGameStatus() : nullptr;
    // Stored saves rely on this: showing the menu scene counts the in-game tutorial as seen and ends
    // the menu tutorial. Not saved here; the next save stores it.
    if (gameStatus) {
        gameStatus->gameSaves.tutorialSeen = true;
        gameStatus->gameSaves.tutorialMenu = false;
    }
}

void TutorialMenuController::Start() {
    // Hides the two checkpoints that steps 3 and 6 bring back. Looking them up here, while they
    // are still active, also puts them in the cache; without that the later steps could not find
    // them.
    for (size_t i = 0; i < settings.checkPoints.size() && i < 2; ++i)
        if (GameObject* point = Named(settings.checkPoints[i])) point->SetActive(false);
}

GameObject* TutorialMenuController::Named(const std::string& name) {
    if (name.empty()) return nullptr;
    // Found while active and remembered, so an object a step hid can be shown again.
    Ref<GameObject>& known = found_[name];
    // A name that was not found is searched for again on the next call, as is one whose object has
    // since been destroyed. An empty name gives null, which the helpers treat as nothing to do.
    if (!known) known = world().Find(name);
    return known.Get();
}

void TutorialMenuController::SetJoystick(bool on) {
    if (GameObject* stick = Named(settings.joystick)) stick->SetActive(on);
}

void TutorialMenuController::SetOverlayBackInteractable(bool on) {
    if (GameObject* back = Named(settings.overlayBackButton))
        if (auto* button = back->GetComponent<ui::Button>()) button->SetInteractable(on);
}

void TutorialMenuController::PaintImage(GameObject* target, Color color) {
    if (target)
        if (auto* image = target->GetComponent<ui::Image>()) image->SetColor(color);
}

void TutorialMenuController::NextTutorialStep() {
    // Raised before anything else, so the panel and the switch both see the new step. Step 4 and
    // steps above 6 have no case and change only the panel.
    ++tutorialStep;
    ActivateTutorialsPanel();
    TitleScreenController* title = titleScreenController.Get();
    GameObject* upgrade = title && title->upgradeButton ? &title->upgradeButton->gameObject() : nullptr;
    switch (tutorialStep) {
        case 1:
            SetJoystick(false);
            HighlightButton(upgrade, settings.pulseStartColor, settings.pulseEndColor);
            break;
        case 2:
            SetJoystick(true);
            SetOverlayBackInteractable(false);
            // Ends the pulse step 1 put on the upgrade button before the overlay buttons get
            // theirs; otherwise it would go on repainting a button that is no longer the target.
            StopAllPulses();
            PaintImage(Named(settings.overlayButtons.empty() ? std::string() : settings.overlayButtons[0]),
                       settings.pulseStartColor);
            for (const std::string& name : settings.overlayButtons)
                HighlightButton(Named(name), settings.pulseStartColor, settings.pulseEndColor);
            if (ui::Canvas* canvas = tutorialCanvas.Get())
                canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
            // A stopped pulse leaves its image at whatever colour it had reached, so the button is
            // set back to the start colour. Step 3 does the same for the overlay buttons.
            PaintImage(upgrade, settings.pulseStartColor);
            break;
        case 3:
            StopAllPulses();
            PaintImage(upgrade, settings.pulseStartColor);
            for (const std::string& name : settings.overlayButtons)
                PaintImage(Named(name), settings.pulseStartColor);
            // Step 2 blocked the overlay's back button while its buttons were being explained;
            // from here the player may leave, and the first checkpoint appears.
            SetOverlayBackInteractable(true);
            if (!settings.checkPoints.empty())
                if (GameObject* point = Named(settings.checkPoints[0])) point->SetActive(true);
            break;
        case 5:
            SetJoystick(false);
            break;
        case 6:
            SetJoystick(true);
            if (GameObject* trigger = Named(settings.autostartTrigger))
                if (auto* collider = trigger->GetComponent<Collider>()) collider->SetEnabled(true);
            if (settings.checkPoints.size() > 1)
                if (GameObject* point = Named(settings.checkPoints[1])) point->SetActive(true);
            if (gameStatus) {
                // While this flag is set the title screen ignores its menu button. If the save
                // fails the flag is still cleared in memory, so the current session goes on
                // normally.
                gameStatus->gameSaves.tutorialMenu = false;
                try {
                    gameStatus->SaveGameStatus();
                } catch (const std::exception& e) {
                    Log::Error(std::string("could not save the menu tutorial: ") + e.what());
                }
            }
            break;
        default:
            break;
    }
}

void TutorialMenuController::ActivateTutorialsPanel() {
    const auto& steps = tutorialProperties.tutorialSteps;
    for (size_t i = 0; i < steps.size(); ++i) {
        GameObject* panel = steps[i].Get();
        // An empty entry is skipped but keeps its index, so the remaining panels still match their
        // step numbers. A step without an entry hides them all.
        if (!panel) continue;
        const bool current = static_cast<int>(i) == tutorialStep;
        panel->SetActive(current);
        // Only the first child is examined, so an arrow has to come first under its panel and
        // carry exactly this name to be animated.
        if (!current || panel->transform().childCount() == 0) continue;
        GameObject& first = panel->transform().GetChild(0)->gameObject();
        if (first.name() == "Arrow")
            HighlightButton(&first, settings.pulseStartColor, settings.pulseEndColor);
    }
}

void TutorialMenuController::HighlightButton(GameObject* target, Color startColor, Color endColor) {
    if (!target) return;
    // The name decides the kind of pulse: an arrow changes its size, anything else its image
    // colour.
    const bool arrow = target->name() == "Arrow";
    pulses_.push_back(StartCoroutine(Pulse(target, startColor, endColor, arrow)));
}

void TutorialMenuController::StopAllPulses() {
    for (RoutineId id : pulses_)
        StopCoroutine(id);
    pulses_.clear();
}

Routine TutorialMenuController::Pulse(Ref<GameObject> target, Color startColor, Color endColor, bool arrow) {
    // Real time, so the pulse runs in any pause; each phase eases towards its end for
    // `settings.pulseSeconds`.
    bool high = true;
    for (;;) {
        GameObject* o = target.Get();
        if (!o) co_return;
        // Each phase starts from the present scale and colour, so it continues smoothly from
        // wherever the object is, even on the first round.
        const Vec3 fromScale = o->transform().localScale();
        const float toScale = high ? settings.arrowHighScale : settings.arrowLowScale;
        auto* image = o->GetComponent<ui::Image>();
        const Color fromColor = image ? image->color() : startColor;
        const Color toColor = high ? endColor : startColor;
        for (float t = 0; t < settings.pulseSeconds;) {
            co_await Wait::NextFrame();
            t += world().time().unscaledDeltaTime;
            // The object may be destroyed during the wait, so the reference is read again after
            // each frame and the routine ends once it is empty.
            o = target.Get();
            if (!o) co_return;
            // The fraction is capped at 1 so a long last frame cannot overshoot. With pulseSeconds
            // at 0.5, t of 0.25 gives 0.5, and an arrow going from 1.0 to 1.2 stands at 1.1; t of
            // 0.52 gives 1 and the exact end value.
            const float k = settings.pulseSeconds > 0 ? std::min(t / settings.pulseSeconds, 1.0f) : 1.0f;
            if (arrow) {
                // Only x of the starting scale is used and written to all three axes, so an arrow
                // is scaled uniformly.
                const float s = fromScale.x + (toScale - fromScale.x) * k;
                o->transform().SetLocalScale({s, s, s});
            } else if (image) {
                image->SetColor(Color::Lerp(fromColor, toColor, k));
            }
        }
        high = !high;
    }
}

}  // namespace bulwark
