/*
 * Turns typed calls into option tables for the tween library and starts one tween for each
 * accepted call. The MakeTween overloads cover movement, scale and rotation, then fades, then
 * colours, and the ValueTo pair animates a plain value. A null target object makes a call do
 * nothing. The controller keeps no state of its own: names, delays and completion calls travel in
 * the table, and the completion call comes back through the operations published by GetNamedOps.
 */
#include "shell/TweenController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace bulwark {

// The table is built once, on the first call, from a copy of the base component's operations plus
// this one. Publishing OnCompleteTween by name lets a caller pass that string as OnCompleteMethod.
const NamedOps* TweenController::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("OnCompleteTween", &TweenController::OnCompleteTween);
    return &ops;
}

void TweenController::OnCompleteTween() {
    Log::Info("Tween Complete");
}

void TweenController::MakeTween(MoveTween tweenType, GameObject* objToTween, float customX, float customY,
                                float customZ, float customTime, EaseType easeType, bool isLocal,
                                const std::string& OnCompleteMethod, GameObject* onCompleteTarget,
                                float customTweenDelay, const std::string& customTweenName) {
    if (!objToTween) return;
    // The table is a flat list of key and value pairs, so each key must stay directly before its
    // value. The completion target is never null: without one given, the call goes to this
    // controller's own object.
    TweenArgs args = TweenArgs::Hash(
        "x", customX, "y", customY, "z", customZ, "time", customTime, "ignoretimescale", true, "delay",
        customTweenDelay, "name", customTweenName, "easetype", easeType, "islocal", isLocal, "oncomplete",
        OnCompleteMethod, "oncompletetarget", onCompleteTarget ? onCompleteTarget : &gameObject());
    switch (tweenType) {
        case MoveTween::MoveTo:
            Tween::MoveTo(*objToTween, args);
            break;
        case MoveTween::ScaleTo:
            Tween::ScaleTo(*objToTween, args);
            break;
        case MoveTween::MoveFrom:
            Tween::MoveFrom(*objToTween, args);
            break;
        case MoveTween::ScaleFrom:
            Tween::ScaleFrom(*objToTween, args);
            break;
        case MoveTween::RotateTo:
            Tween::RotateTo(*objToTween, args);
            break;
        case MoveTween::RotateFrom:
            Tween::RotateFrom(*objToTween, args);
            break;
        case MoveTween::RotateBy:
            Tween::RotateBy(*objToTween, args);
            break;
        // A value outside the cases still starts a tween, a plain move to the given position, and
        // the error is logged as well.
        default:
            Tween::MoveTo(*objToTween, args);
            Log::Error("tweenType " + EnumName(tweenType) + " does not exist");
            break;
    }
}

void TweenController::MakeTween(FadeTween tweenType, GameObject* objToTween, float customAlpha,
                                float customTime, const std::string& easeType,
                                const std::string& OnCompleteMethod, float customTweenDelay,
                                const std::string& customTweenName) {
    if (!objToTween) return;
    // The ease curve goes in by name here, where the movement overload passes an EaseType under
    // the same key. Completion calls can only reach this controller's object, so OnCompleteMethod
    // must name an operation found there.
    TweenArgs args = TweenArgs::Hash("alpha", customAlpha, "time", customTime, "ignoretimescale", true,
                                     "delay", customTweenDelay, "name", customTweenName, "easetype", easeType,
                                     "oncomplete", OnCompleteMethod, "oncompletetarget", &gameObject());
    switch (tweenType) {
        case FadeTween::FadeTo:
            Tween::FadeTo(*objToTween, args);
            break;
        case FadeTween::FadeFrom:
            Tween::FadeFrom(*objToTween, args);
            break;
        // Unlike the movement and colour overloads, an unknown fade starts nothing, so no
        // completion call follows and a caller waiting for one would wait on.
        default:
            Log::Error("tweenType " + EnumName(tweenType) + " does not exist");
            break;
    }
}

void TweenController::MakeTween(const Color& customColor, ColorTween tweenType, GameObject* objToTween,
                                float customTime, const std::string& easeType,
                                const std::string& OnCompleteMethod, const std::string& name) {
    if (!objToTween) return;
    // The delay is fixed at 0.05 s and is not a parameter, so with a time of 0.5 the colour change
    // ends about 0.55 s after the call.
    TweenArgs args = TweenArgs::Hash("color", customColor, "time", customTime, "delay", 0.05f,
                                     "ignoretimescale", true, "easetype", easeType, "oncomplete",
                                     OnCompleteMethod, "oncompletetarget", &gameObject(), "name", name);
    switch (tweenType) {
        case ColorTween::ColorTo:
            Tween::ColorTo(*objToTween, args);
            break;
        case ColorTween::ColorFrom:
            Tween::ColorFrom(*objToTween, args);
            break;
        default:
            Tween::ColorTo(*objToTween, args);
            Log::Error("tweenType " + EnumName(tweenType) + " does not exist");
            break;
    }
}

// The tween is started on the receiving object itself. No completion call, name, delay or ease
// curve is put in the table, so those stay at the tween library's defaults.
void TweenController::ValueTo(float from, float to, float time, const std::string& onupdate,
                              GameObject* onUpdateTarget) {
    if (!onUpdateTarget) return;
    Tween::ValueTo(*onUpdateTarget,
                   TweenArgs::Hash("from", from, "to", to, "time", time, "onupdate", onupdate,
                                   "onstarttarget", onUpdateTarget, "ignoretimescale", true));
}

// Same table as the float version, but the two ends are Vec2 values, so the operation named by
// `onupdate` must accept a Vec2.
void TweenController::ValueTo(Vec2 from, Vec2 to, float time, const std::string& onupdate,
                              GameObject* onUpdateTarget) {
    if (!onUpdateTarget) return;
    Tween::ValueTo(*onUpdateTarget,
                   TweenArgs::Hash("from", from, "to", to, "time", time, "onupdate", onupdate,
                                   "onstarttarget", onUpdateTarget, "ignoretimescale", true));
}

}  // namespace bulwark
