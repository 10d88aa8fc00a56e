/*
 * Starts single-property tweens from typed arguments and lets the caller adjust them afterwards
 * through a handle. Each start call fills a TweenDefinition, gives it to the TweenRunner of the
 * object's world and returns that runner with the new tween's id. The handle holds no tween state:
 * its setters look the definition up by id and edit it in place, so they act only while the runner
 * can still find the tween. Object-wide cancelling and counting go straight to the runner.
 */
#include "platform/tween/QuickTween.h"

#include "platform/tween/TweenRunner.h"

namespace bulwark {

namespace {

// Shared start for the tweens that drive an object property. Bit i of `mask` marks channel i of
// `target` as driven: 0x7 is x, y and z, 0x8 is w alone. The handle keeps a plain pointer to the
// runner, so it must not be used after the runner is gone.
QuickTweenHandle StartTyped(GameObject& o, TweenProperty property, const Vec4& target, unsigned mask,
                            float time, bool relative = false) {
    TweenDefinition s;
    s.property = property;
    s.method = std::string(relative ? "by" : "to");
    s.target = target;
    s.mask = mask;
    s.relative = relative;
    s.time = time;
    s.ease = EaseType::linear;
    // Limits the tween to the object itself, where the option-table calls include children unless
    // told otherwise.
    s.includeChildren = false;
    TweenRunner& runner = TweenRunner::Of(o.world());
    return QuickTweenHandle(&runner, runner.Start(o, std::move(s)));
}

}  // namespace

// Like the other setters, does nothing on a default-made handle or once the id is no longer found,
// and returns the handle either way so a chain goes on.
QuickTweenHandle& QuickTweenHandle::SetEase(EaseType ease) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) s->ease = ease;
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetDelay(float seconds) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) s->delay = seconds;
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetIgnoreTimeScale(bool on) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) s->ignoreTimeScale = on;
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetLoopPingPong(int loops) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) {
        // The runner's count is in single legs: 3 round trips become 6 legs, and any negative
        // count becomes -1.
        s->loop = LoopType::pingPong;
        // Each loop goes there and back.
        s->loops = loops < 0 ? -1 : loops * 2;
    }
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetOnComplete(std::function<void()> fn) {
    // The wrapper drops the message argument, and its check lets an empty function be passed
    // without a throw at completion.
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr)
        s->onComplete.fn = [f = std::move(fn)](const MessageArg&) {
            if (f) f();
        };
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetOnCompleteCall(GameObject& target, std::string_view op) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) {
        s->onComplete.op = op;
        s->onComplete.target = &target;
    }
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetOnUpdateCall(GameObject& target, std::string_view op) {
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) {
        s->onUpdate.op = op;
        s->onUpdate.target = &target;
    }
    return *this;
}

QuickTweenHandle& QuickTweenHandle::SetOnUpdate(std::function<void(float)> fn) {
    // Kept apart from `onUpdate`, so a progress function and a call by name can both be set on one
    // tween.
    if (TweenDefinition* s = runner_ ? runner_->Find(id_) : nullptr) s->onProgress = std::move(fn);
    return *this;
}

bool QuickTweenHandle::running() const {
    return runner_ && runner_->IsRunning(id_);
}

void QuickTweenHandle::Cancel() {
    if (runner_) runner_->Cancel(id_);
}

QuickTweenHandle QuickTween::Scale(GameObject& o, const Vec3& to, float time) {
    return StartTyped(o, TweenProperty::Scale, Vec4{to.x, to.y, to.z, 0}, 0x7, time);
}

QuickTweenHandle QuickTween::Color(GameObject& o, const bulwark::Color& to, float time) {
    return StartTyped(o, TweenProperty::Color, Vec4{to.r, to.g, to.b, to.a}, 0xF, time);
}

QuickTweenHandle QuickTween::Alpha(GameObject& o, float to, float time) {
    // Uses the colour property with only the fourth channel in the mask; the three zeros are
    // placeholders and leave red, green and blue alone.
    return StartTyped(o, TweenProperty::Color, Vec4{0, 0, 0, to}, 0x8, time);
}

QuickTweenHandle QuickTween::MoveLocal(GameObject& o, const Vec3& to, float time) {
    return StartTyped(o, TweenProperty::LocalPosition, Vec4{to.x, to.y, to.z, 0}, 0x7, time);
}

QuickTweenHandle QuickTween::MoveLocalX(GameObject& o, float x, float time) {
    return StartTyped(o, TweenProperty::LocalPosition, Vec4{x, 0, 0, 0}, 0x1, time);
}

QuickTweenHandle QuickTween::MoveLocalY(GameObject& o, float y, float time) {
    return StartTyped(o, TweenProperty::LocalPosition, Vec4{0, y, 0, 0}, 0x2, time);
}

QuickTweenHandle QuickTween::Move(GameObject& o, const Vec3& to, float time) {
    return StartTyped(o, TweenProperty::Position, Vec4{to.x, to.y, to.z, 0}, 0x7, time);
}

QuickTweenHandle QuickTween::MoveBy(GameObject& o, const Vec3& offset, float time) {
    // Here the vector is an offset: the trailing `true` makes the tween relative.
    return StartTyped(o, TweenProperty::Position, Vec4{offset.x, offset.y, offset.z, 0}, 0x7, time, true);
}

QuickTweenHandle QuickTween::Value(GameObject& owner, float from, float to, float time,
                                   std::function<void(float)> onUpdate) {
    TweenDefinition s;
    s.property = TweenProperty::Value;
    s.method = "value";
    s.valueFrom = Vec4{from, 0, 0, 0};
    s.valueTo = Vec4{to, 0, 0, 0};
    s.time = time;
    s.ease = EaseType::linear;
    // With an empty `onUpdate` no wrapper is stored, since calling the empty function inside it
    // would throw.
    if (onUpdate)
        s.onUpdate.fn = [f = std::move(onUpdate)](const MessageArg& v) { f(MessageArgAs<float>(v)); };
    TweenRunner& runner = TweenRunner::Of(owner.world());
    return QuickTweenHandle(&runner, runner.Start(owner, std::move(s)));
}

void QuickTween::Cancel(GameObject& o) {
    // Reaches every tween the runner has on this object, including those started from option
    // tables.
    TweenRunner::Of(o.world()).StopObject(o);
}

bool QuickTween::IsTweening(GameObject& o) {
    return TweenRunner::Of(o.world()).CountOn(o) > 0;
}

}  // namespace bulwark
