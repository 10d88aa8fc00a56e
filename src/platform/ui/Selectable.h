#pragma once
// Base of the widgets the pointer operates (buttons, sliders, toggles): an interactable switch that
// combines with the canvas groups above, and a colour block that tints the target graphic by state.

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace bulwark::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    constexpr bool operator==(const ColorBlock&) const = default;
    static ColorBlock defaultColorBlock() { return ColorBlock{}; }
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own switch and every canvas group above allow interaction.
    bool IsInteractable() const;

    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    // The graphic tinted by state (the own object's graphic when not set).
    Ref<Graphic> targetGraphic;

    State currentState() const;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Re-applies the tint of the current state (`instant` skips the fade).
    void ApplyState(bool instant);

private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    bool lastInteractable_ = true;
    ColorBlock colors_;
};

}  // namespace bulwark::ui
