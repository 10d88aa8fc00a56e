#pragma once
// The small typed tween library: scale, UI colour and position tweens with a fluent set-up.
//
//   QuickTween::Scale(icon, Vec3::One() * 1.1f, 0.5f).SetIgnoreTimeScale(true).SetOnComplete([&] { ... });
//
// Runs on the same tween runner as Tween.h (frame step, game or real time).

#include <functional>
#include <string_view>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenArgs.h"

namespace bulwark {

class TweenRunner;

// A started tween; set-up calls made in the same frame it started take effect from its first step.
class QuickTweenHandle {
public:
    QuickTweenHandle() = default;
    QuickTweenHandle(TweenRunner* runner, uint64_t id) : runner_(runner), id_(id) {}

    QuickTweenHandle& SetEase(EaseType ease);
    QuickTweenHandle& SetDelay(float seconds);
    QuickTweenHandle& SetIgnoreTimeScale(bool on);
    QuickTweenHandle& SetLoopPingPong(int loops = -1);  // -1: forever
    QuickTweenHandle& SetOnComplete(std::function<void()> fn);
    // Completion as an operation called by name on `target`: builds no function object, so a tween
    // started again and again allocates nothing for it.
    QuickTweenHandle& SetOnCompleteCall(GameObject& target, std::string_view op);
    // Each update calls `op` on `target` by name (a value tween passes its value).
    QuickTweenHandle& SetOnUpdateCall(GameObject& target, std::string_view op);
    QuickTweenHandle& SetOnUpdate(std::function<void(float)> fn);  // progress 0..1 after easing
    bool running() const;
    void Cancel();
    uint64_t id() const { return id_; }

private:
    TweenRunner* runner_ = nullptr;
    uint64_t id_ = 0;
};

class QuickTween {
public:
    // Local scale to `to`.
    static QuickTweenHandle Scale(GameObject& object, const Vec3& to, float time);
    // UI graphic colour (the object's Image or Text) to `to`.
    static QuickTweenHandle Color(GameObject& object, const bulwark::Color& to, float time);
    static QuickTweenHandle Alpha(GameObject& object, float to, float time);
    // Local position to `to`, or along one axis.
    static QuickTweenHandle MoveLocal(GameObject& object, const Vec3& to, float time);
    static QuickTweenHandle MoveLocalX(GameObject& object, float x, float time);
    static QuickTweenHandle MoveLocalY(GameObject& object, float y, float time);
    // World position to `to`, or by an offset from where it is when the tween starts.
    static QuickTweenHandle Move(GameObject& object, const Vec3& to, float time);
    static QuickTweenHandle MoveBy(GameObject& object, const Vec3& offset, float time);
    // Plain value from `from` to `to`; `onUpdate` receives it each frame.
    static QuickTweenHandle Value(GameObject& owner, float from, float to, float time,
                                  std::function<void(float)> onUpdate);

    static void Cancel(GameObject& object);
    static bool IsTweening(GameObject& object);
};

}  // namespace bulwark
