/*
 * Keeps a graphic's colour and its two cross-fades, alpha and tint, which are multiplied together
 * only when the drawn colour is asked for. Starting a timed fade registers the graphic with the
 * event system; AdvanceFades then moves it on.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace bulwark::ui {

namespace {
Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
template <class T>
T LerpValue(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void Graphic::Awake() {
    RectTransform::InvalidateCaches();
    rect_ = &EnsureRectTransform(gameObject());
    EventSystem::Of(world());
}

void Graphic::OnEnable() {}
void Graphic::OnDisable() {}

RectTransform& Graphic::rectTransform() const {
    // Covers calls made before Awake has filled the cached pointer.
    return rect_ ? *rect_ : EnsureRectTransform(gameObject());
}

Color Graphic::drawColor() const {
    Color c = Mul(color_, tint_.current);
    c.a *= fadeAlpha_.current;
    return c;
}

template <class T>
void Graphic::StartFade(Fade<T>& f, const T& target, float duration, bool ignoreTimeScale) {
    // Starting from the current value lets a new fade interrupt a running one without a jump.
    f.from = f.current;
    f.to = target;
    f.duration = duration;
    f.elapsed = 0;
    f.ignoreTimeScale = ignoreTimeScale;
    f.running = duration > 0;
    if (!f.running)
        f.current = target;
    else
        EventSystem::Of(world()).TrackFade(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    StartFade(fadeAlpha_, alpha, duration, ignoreTimeScale);
}

void Graphic::CrossFadeColor(const Color& color, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color target = color;
    // The tint's alpha is held where it stands, even partway through a fade.
    if (!useAlpha) target.a = tint_.current.a;
    StartFade(tint_, target, duration, ignoreTimeScale);
}

void Graphic::AdvanceFades(float scaledDt, float unscaledDt) {
    auto step = [&](auto& f) {
        if (!f.running) return;
        f.elapsed += f.ignoreTimeScale ? unscaledDt : scaledDt;
        // Running fades have a positive duration, so the division is defined: 0.5 of 2 seconds
        // gives 0.25.
        float t = std::clamp(f.elapsed / f.duration, 0.0f, 1.0f);
        f.current = LerpValue(f.from, f.to, t);
        if (t >= 1) {
            f.current = f.to;
            f.running = false;
        }
    };
    step(fadeAlpha_);
    step(tint_);
}

}  // namespace bulwark::ui
