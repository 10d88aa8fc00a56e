/*
 * Shows the current player's progress and sign-in state in the menus and handles the way back from
 * the upgrade screen. Update copies the saved values to the texts and the slider each frame, so no
 * other code has to report a change. The back button slides between a fixed target and the
 * position it had before it came in, and a press on it resets the state shared with the title
 * screen. The name appears at once after sign-in, while the avatar is awaited by a polling routine
 * that gives up after a while.
 */
#include "menus/TopInfoPanel.h"

#include <cstdio>
#include <memory>
#include <string>

#include "menus/TitleScreenController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"

namespace bulwark {

namespace {

// Floats in the general format: 30 shows as 30, 29.5 as 29.5.
std::string GeneralNumber(float v) {
    // The format keeps six significant digits and drops trailing zeros, so 1234567 would show as
    // 1.23457e+06. The longest result fits the buffer easily.
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

void TopInfoPanel::Start() {
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    UpdateMoney();
    if (ui::Button* back = backButton.Get())
        back->onClick.AddListener(this, &TopInfoPanel::BackButtonWasPressed);
    if (ui::Button* board = leaderboardButton.Get())
        board->onClick.AddListener(this, &TopInfoPanel::LeaderboardButton);
    // Covers a strip that starts while the upgrade screen is already showing and so needs its way
    // back at once.
    if (!GameController::titleScreenActive) BackButtonInScene();
    UpdateGooglePlayImageAndName();
}

void TopInfoPanel::Update() {
    UpdateMoney();
}

void TopInfoPanel::UpdateMoney() {
    if (!gameStatus) return;
    const GameSaves& s = gameStatus->gameSaves;
    // The level is the index into the experience table, while points and money are indexed by
    // player; parts is one value for all players. Indexes outside a list fall back to 0. With
    // level 2, a table entry of 100 and a money value of 29.5, the slider stands at 29.5 of 100
    // and the text reads 29.5/100.
    const int32_t level = ValueAt(s.level, s.currentPlayer, 0);
    const float money = ValueAt(s.money, s.currentPlayer, 0.0f);
    const int32_t maximum = ValueAt(s.levelExperience, level, 0);
    // Texts change only when their values do, so the layout cache holds between frames.
    auto set = [](ui::Text* t, std::string v) {
        if (t && t->text() != v) t->SetText(std::move(v));
    };
    set(partsText.Get(), std::to_string(s.parts));
    set(cashText.Get(), std::to_string(level));
    set(upgradePointsText.Get(), std::to_string(ValueAt(s.levelPoints, s.currentPlayer, 0)));
    if (ui::Slider* slider = xpSlider.Get()) {
        // The maximum is set before the value so the value lands on the new scale, and the silent
        // setter keeps this per-frame refresh from raising change events.
        slider->SetMaxValue(static_cast<float>(maximum));
        slider->SetValueWithoutNotify(money);
    }
    set(xpText.Get(), GeneralNumber(money) + "/" + std::to_string(maximum));
}

void TopInfoPanel::BackButtonInScene() {
    Log::Info("BACK BUTTON IN SCENE");
    if (selectButtons) selectButtons->SetActive(true);
    ui::Button* back = backButton.Get();
    if (!back) return;
    back->SetInteractable(true);
    // Remembers where the button stands as the target for BackButtonOutScene. The call expects the
    // button at its resting place outside, because whatever x it has now becomes that target.
    backButtonPosition = back->transform().position().x;
    Tween::MoveTo(back->gameObject(), TweenArgs::Hash("x", backButtonInX, "time", timeForTween, "easetype",
                                                      EaseType::linear, "ignoretimescale", true));
}

void TopInfoPanel::BackButtonOutScene() {
    Log::Info("BACK BUTTON OUT SCENE");
    if (selectButtons) selectButtons->SetActive(false);
    ui::Button* back = backButton.Get();
    if (!back) return;
    // Disabled before the slide starts, so a second press cannot arrive while the button is still
    // moving out.
    back->SetInteractable(false);
    Tween::MoveTo(back->gameObject(), TweenArgs::Hash("x", backButtonPosition, "time", timeForTween,
                                                      "easetype", EaseType::linear, "ignoretimescale", true));
}

void TopInfoPanel::BackButtonWasPressed() {
    if (GameObject* cam = world().Find("PlayerCam")) cam->SendMessage("ReturnToMainMenuView");
    BackButtonOutScene();
    if (TitleScreenController* title = titleScreenController.Get()) {
        title->BottomMenuPanelIn();
        // Cleared so that the next press on the menu button takes the ordinary open and close
        // branch. The event below is raised even without a title reference, so the upgrade panels
        // leave in any case.
        title->upgradePanelActive = false;
    }
    TitleScreenController::onUpgradePanelsOut.Raise();
    GameController::titleScreenActive = true;
}

void TopInfoPanel::LeaderboardButton() {
    GameServices::Of(world()).ShowLeaderboardUI();
}

void TopInfoPanel::UpdateGooglePlayImageAndName() {
    GameServices& services = GameServices::Of(world());
    // Both the shared flag and the service must report a sign-in. The flag alone could still be
    // set when the service has no user to name.
    if (GameController::loginOnGooglePlay && services.IsAuthenticated()) {
        if (ui::Text* name = playerNameText.Get()) {
            name->gameObject().SetActive(true);
            name->SetText(services.UserName());
        }
        // A running poll is stopped before a new one starts, so repeated refreshes leave only one
        // routine to set the picture.
        if (avatarRoutine_ != 0) StopCoroutine(avatarRoutine_);
        avatarRoutine_ = StartCoroutine(LoadAvatar());
    } else {
        if (playerNameText) playerNameText->gameObject().SetActive(false);
        if (googlePlayImage) googlePlayImage->gameObject().SetActive(false);
    }
}

Routine TopInfoPanel::LoadAvatar() {
    // The picture arrives later; the panel polls for it as long as the allowance lasts.
    auto picture = std::make_shared<std::shared_ptr<Texture>>();
    GameServices::Of(world()).LoadUserImage(
        [picture](std::shared_ptr<Texture> t) { *picture = std::move(t); }, Ref<Object>(this));
    // The check comes before the wait, so a picture that is already there shows without delay.
    // With an allowance of 10 and a step of 0.2 there are about 50 checks; after that the routine
    // ends and leaves the image as it was.
    for (float left = avatarAllowance; left > 0; left -= avatarStep) {
        if (*picture) {
            if (ui::Image* image = googlePlayImage.Get()) {
                // The whole picture, pivot at its centre.
                auto sprite = std::make_shared<Sprite>();
                sprite->name = "Avatar";
                sprite->texture = *picture;
                image->SetSprite(std::move(sprite));
                image->gameObject().SetActive(true);
            }
            co_return;
        }
        co_await Wait::Seconds(avatarStep);
    }
}

}  // namespace bulwark
