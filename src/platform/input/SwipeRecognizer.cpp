/*
 * Pairs a pointer's press with its release and reports the line between them as one of four
 * directions; movement in between is ignored. SwipeGestures passes the frame's pointer events to
 * its recognizers, which it holds by bare pointer, so one must be unregistered before it is
 * destroyed.
 */
#include "platform/input/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace bulwark {

void SwipeRecognizer::Feed(const PointerEvent& e, float screenHeight) {
    if (e.type == PointerEvent::Type::Down) {
        // Only the press is tested against the view; the release may land outside it.
        if (view && !view(e.position)) return;
        // A second press without a release replaces the old start, keeping one stroke per pointer.
        std::erase_if(strokes_, [&](const Stroke& s) { return s.pointerId == e.pointerId; });
        strokes_.push_back({e.pointerId, e.position});
        return;
    }
    if (e.type != PointerEvent::Type::Up) return;
    const auto it = std::find_if(strokes_.begin(), strokes_.end(),
                                 [&](const Stroke& s) { return s.pointerId == e.pointerId; });
    if (it == strokes_.end()) return;
    const Vec2 d = e.position - it->start;
    strokes_.erase(it);
    // With the default 0.1 and a height of 1080, a stroke needs at least 108 pixels.
    if (std::sqrt(d.x * d.x + d.y * d.y) < minimumDistance * screenHeight) return;
    // A tie counts as horizontal: (80, -80) gives Right, while (30, -120) gives Down.
    if (std::fabs(d.x) >= std::fabs(d.y))
        last_ = d.x < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    else
        last_ = d.y < 0 ? SwipeDirection::Down : SwipeDirection::Up;
    onSwipe.Raise(last_);
}

SwipeGestures::SwipeGestures(World&) {}

SwipeGestures& SwipeGestures::Of(World& world) {
    if (auto* s = world.GetSystem<SwipeGestures>()) return *s;
    return world.AddSystem<SwipeGestures>(world);
}

void SwipeGestures::Register(SwipeRecognizer& recognizer) {
    if (!IsRegistered(recognizer)) recognizers_.push_back(&recognizer);
}

void SwipeGestures::Unregister(SwipeRecognizer& recognizer) {
    std::erase(recognizers_, &recognizer);
}

bool SwipeGestures::IsRegistered(const SwipeRecognizer& recognizer) const {
    return std::find(recognizers_.begin(), recognizers_.end(), &recognizer) != recognizers_.end();
}

void SwipeGestures::Feed() {
    if (recognizers_.empty()) return;
    const float height = static_cast<float>(Screen::height());
    for (const PointerEvent& e : Input::pointerEvents()) {
        // A listener may unregister its own recognizer.
        for (size_t i = 0; i < recognizers_.size(); ++i)
            recognizers_[i]->Feed(e, height);
    }
}

}  // namespace bulwark
