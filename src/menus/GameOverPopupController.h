#pragma once
// The result popup at the end of a mission: "MISSION COMPLETE" after a win (its restart button reads
// CONTINUE), "MISSION FAILED" after a loss, the tallies earned and the score counting up. Every way out
// banks the tallies exactly once and saves; the rewarded video doubles them when watched to the end.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shell/GenericPopup.h"

namespace bulwark {

class GameStatus;
struct Sprite;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui

class GameOverPopupController : public GenericPopup {
public:
    Ref<ui::Text> abilityPointsText;
    Ref<ui::Text> partsText;
    Ref<ui::Text> levelText;
    Ref<ui::Slider> xpSlider;
    Ref<ui::Text> gameOverText;
    Ref<ui::Text> scoreText;
    Ref<ui::Button> restartButton;
    std::shared_ptr<Sprite> restartSprite;
    std::shared_ptr<Sprite> continueSprite;
    float timeToAnimate = 2;
    // Words and colours (content).
    std::string winText = "MISSION COMPLETE";
    std::string lossText = "MISSION FAILED";
    Color winColor{0.3f, 0.9f, 0.4f, 1};
    Color lossColor{0.95f, 0.25f, 0.2f, 1};
    std::string continueLabel = "CONTINUE";
    std::string restartLabel = "RESTART";
    std::string levelFormat = "{0}";

    void Awake() override;
    void Start() override;
    void PerformClickActions(GameObject* button) override;
    bool CanReopen() const override { return true; }
    const NamedOps* GetNamedOps() const override;

    void UpdateScore(float value);
    void CompleteMethod(bool completed, const std::string& advertiser);
    void InterstitialClosed(const std::string& advertiser);

    bool banked() const { return banked_; }
    bool waitingForReward() const { return waitingForReward_; }

protected:
    void ResetPopup() override;

private:
    void Leave(bool toMenus);

    bool banked_ = false;
    bool waitingForReward_ = false;
};

}  // namespace bulwark
