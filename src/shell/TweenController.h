#pragma once
// A thin service over the option-table tween library: each operation builds one option table with fixed
// keys and starts one tween. Every tween started here runs on real time ("ignoretimescale"), so the
// popups and the loading screen slide while the game is paused.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;

class TweenController : public Component {
public:
    // Move, scale or rotate `objToTween` (ease curve by number). Without `onCompleteTarget` the
    // completion call goes to the tween controller's own object.
    void MakeTween(MoveTween tweenType, GameObject* objToTween, float customX, float customY, float customZ,
                   float customTime, EaseType easeType, bool isLocal, const std::string& OnCompleteMethod,
                   GameObject* onCompleteTarget, float customTweenDelay, const std::string& customTweenName);
    // Fade `objToTween` (ease curve by name); the completion call goes to the tween controller.
    void MakeTween(FadeTween tweenType, GameObject* objToTween, float customAlpha, float customTime,
                   const std::string& easeType, const std::string& OnCompleteMethod, float customTweenDelay,
                   const std::string& customTweenName);
    // Colour `objToTween` (ease curve by name) after a 0.05 s delay.
    void MakeTween(const Color& customColor, ColorTween tweenType, GameObject* objToTween, float customTime,
                   const std::string& easeType, const std::string& OnCompleteMethod, const std::string& name);
    // A value tween on `onUpdateTarget`, whose operation `onupdate` receives the current value each update.
    void ValueTo(float from, float to, float time, const std::string& onupdate, GameObject* onUpdateTarget);
    void ValueTo(Vec2 from, Vec2 to, float time, const std::string& onupdate, GameObject* onUpdateTarget);

    void OnCompleteTween();
    const NamedOps* GetNamedOps() const override;
};

}  // namespace bulwark
