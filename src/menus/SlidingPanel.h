#pragma once
// A menu panel that slides along one axis between the place it was laid out at ("in") and an offset
// away from it ("out"), linearly over `timeForTween` seconds of real time (menus slide while the game
// is paused). Sliding in shows the panel first; sliding out hides it once it has left, so a panel off
// screen takes no clicks. The title and upgrade screens both slide their panels with it; a slide
// allocates nothing, so switching screens back and forth costs no heap.

#include "platform/core/Component.h"

namespace bulwark {

class SlidingPanel : public Component {
public:
    // 0 x, 1 y.
    int axis = 0;
    // How far from its laid-out place the panel waits while out (pixels along the axis).
    float outOffset = 960;
    // Seconds per slide.
    float timeForTween = 0.2f;
    // Starts out (hidden at its out place) when set.
    bool startsOut = true;

    void Awake() override;
    void Update() override;
    const NamedOps* GetNamedOps() const override;

    void SlideIn();
    void SlideOut();
    // Where the panel is headed: true after SlideIn, false after SlideOut.
    bool isIn() const { return in_; }

    // The tween's start and end calls.
    void ActivatePanel();
    void DeactivatePanel();

    // Whether a slide is under way.
    bool sliding() const { return sliding_; }

private:
    void SlideTo(float value);
    void Place(float value);
    float home_ = 0;
    float from_ = 0;
    float to_ = 0;
    float elapsed_ = 0;
    bool in_ = false;
    bool sliding_ = false;
};

}  // namespace bulwark
