#pragma once
// A swipe gesture over a view: a pointer (mouse or finger) that goes down inside the view and comes up
// at least `minimumDistance` away (a fraction of the screen's height) reports the main direction of
// the stroke. Recognizers live in a per-world registry; Register and Unregister add and remove one,
// and the registry feeds them once a frame from the pointer changes.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace bulwark {

enum class SwipeDirection { None, Left, Right, Up, Down };

class SwipeRecognizer {
public:
    float minimumDistance = 0.1f;
    // Whether a screen point lies in the view; without one the whole screen is the view.
    std::function<bool(Vec2)> view;
    // The direction of each recognised swipe.
    Event<SwipeDirection> onSwipe;

    SwipeDirection lastDirection() const { return last_; }

    // Feeds one pointer change (screen pixels); `screenHeight` scales the minimum distance.
    void Feed(const struct PointerEvent& e, float screenHeight);

private:
    struct Stroke {
        int pointerId = 0;
        Vec2 start{};
    };
    std::vector<Stroke> strokes_;
    SwipeDirection last_ = SwipeDirection::None;
};

// The recognizers of one world, fed at each frame's start from Input::pointerEvents().
class SwipeGestures : public WorldSystem {
public:
    explicit SwipeGestures(World& world);
    static SwipeGestures& Of(World& world);
    void Register(SwipeRecognizer& recognizer);
    void Unregister(SwipeRecognizer& recognizer);
    bool IsRegistered(const SwipeRecognizer& recognizer) const;
    // Hands this frame's pointer changes to every registered recognizer.
    void Feed();
    void FrameStep(float) override { Feed(); }

private:
    std::vector<SwipeRecognizer*> recognizers_;
};

}  // namespace bulwark
