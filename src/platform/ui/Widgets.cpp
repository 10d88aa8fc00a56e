/*
 * Turns pointer events and setter calls into colours, positions and callbacks for buttons, sliders
 * and toggles. The shared base keeps hover and press flags, derives one state from them and the
 * widget's interactability, and fades the target graphic to that state's colour. Slider and toggle
 * changes each pass through a single setter that stores the value and redraws before raising the
 * change event, so a listener already sees the new state.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace bulwark::ui {

// Selectable

void Selectable::Awake() {
    EnsureRectTransform(gameObject());
    EventSystem::Of(world());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    lastInteractable_ = IsInteractable();
}

void Selectable::OnEnable() {
    lastInteractable_ = IsInteractable();
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Both flags are cleared so that the widget does not come back highlighted or pressed when it
    // is enabled again.
    hovered_ = false;
    pressed_ = false;
    if (Graphic* g = targetGraphic.Get())
        g->CrossFadeColor(colors_.normalColor * colors_.colorMultiplier, 0, true);
}

// Interactability also depends on the canvas group, which can change without a call to this
// widget, so it is polled and a fade starts only when the result flips.
void Selectable::Update() {
    bool now = IsInteractable();
    if (now != lastInteractable_) {
        lastInteractable_ = now;
        ApplyState(false);
    }
}

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) pressed_ = false;
    // Refreshing the cached result here keeps the next Update from seeing the same change and
    // starting a second fade.
    lastInteractable_ = IsInteractable();
    if (isActiveAndEnabled()) ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectOn(gameObject()).interactable;
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    if (isActiveAndEnabled()) ApplyState(true);
}

Selectable::State Selectable::currentState() const {
    // The order is the priority: disabled hides a press, and a press hides the hover.
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors_.normalColor;
    switch (currentState()) {
        case State::Normal:
            c = colors_.normalColor;
            break;
        case State::Highlighted:
            c = colors_.highlightedColor;
            break;
        case State::Pressed:
            c = colors_.pressedColor;
            break;
        case State::Disabled:
            c = colors_.disabledColor;
            break;
    }
    g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration, true);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyState(false);
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pressed_ = true;
    ApplyState(false);
}

// Unlike the press, the release does not ask for interactability, so a widget disabled while held
// still drops its pressed flag.
void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button != 0) return;
    pressed_ = false;
    ApplyState(false);
}

// Button

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != 0) return;
    Press();
}

void Button::Press() {
    // The checks sit here rather than in the click handler, so a direct call obeys them too.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Slider

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Passing the current value through Set again fits it to the new range; with a value of 8,
    // raising the minimum to 9 stores 9 and notifies listeners.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as 0.
    if (std::fabs(max_ - min_) < 1e-12f) return 0;
    // The formula also holds for swapped limits: with min 10, max 0 and value 8 it gives -2 / -10
    // = 0.2.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float next = std::clamp(v, lo, hi);
    if (whole_) next = std::round(next);
    bool changed = next != value_;
    value_ = next;
    // The redraw happens even when the value is unchanged, because a new limit moves its relative
    // position: value 5 in 0 to 10 sits at 0.5, but in 0 to 20 at 0.25.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [](Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; };
    // The fill spans from its starting edge to t along the slider's axis and the full width of the
    // other; at t = 0.3 it covers 0 to 0.3, or 0.7 to 1 when reversed.
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        if (reversed)
            set(mn, axis, 1 - t);
        else
            set(mx, axis, t);
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        float at = reversed ? 1 - t : t;
        set(mn, axis, at);
        set(mx, axis, at);
        handle->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(Vec2 p) {
    // The pointer is measured against the handle's parent, since the handle's anchors are
    // fractions of that rectangle; the fill's parent and then the slider's own rectangle are the
    // fallbacks.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get(); h && h->transform().parent())
        area = h->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* f = fillRect.Get(); f && f->transform().parent())
            area = f->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    UiRect r = area->screenRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float t =
        horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    // Mirrors the fraction to match UpdateVisuals: a press at 0.2 of the width on a right-to-left
    // slider means 0.8.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    SetFromPointer(e.position);
}

// Toggle

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // Setting the same state again raises no event, so a listener that writes the current state
    // back does not cause a loop.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace bulwark::ui
