#pragma once
// Something the canvas draws: a colour, whether it takes the pointer, and a timed cross-fade of its
// alpha and tint on top of the colour (buttons tint their graphic through it; popups fade with it).

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    void SetAlpha(float a) { color_.a = a; }
    bool raycastTarget = true;

    // Fades the extra alpha (1 at creation) to `alpha` over `duration` seconds of game time, or real
    // time with `ignoreTimeScale`. Duration 0 applies at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Fades the tint (white at creation) to `color`; `useAlpha` false keeps the tint's alpha.
    void CrossFadeColor(const Color& color, float duration, bool ignoreTimeScale, bool useAlpha = true);
    float crossFadeAlpha() const { return fadeAlpha_.current; }
    const Color& tint() const { return tint_.current; }

    // Colour as drawn: colour x tint, alpha x cross-fade alpha (canvas groups not included).
    Color drawColor() const;
    RectTransform& rectTransform() const;

    // Advances the running cross-fades (the UI system calls it each frame).
    void AdvanceFades(float scaledDt, float unscaledDt);
    bool fading() const { return fadeAlpha_.running || tint_.running; }

    void Awake() override;
    void OnDestroy() override { RectTransform::InvalidateCaches(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    struct Fade {
        T from{}, to{}, current{};
        float duration = 0, elapsed = 0;
        bool ignoreTimeScale = false, running = false;
    };
    Color color_ = Color::White();
    template <class T>
    void StartFade(Fade<T>& fade, const T& target, float duration, bool ignoreTimeScale);
    Fade<float> fadeAlpha_{1, 1, 1};
    Fade<Color> tint_{Color::White(), Color::White(), Color::White()};
    RectTransform* rect_ = nullptr;
};

}  // namespace bulwark::ui
