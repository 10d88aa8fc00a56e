/*
 * Draws a shot as a line that fades out. Initialize takes the object's current position as the
 * start, so the object must be placed first. Update then lowers both alphas by age until the time
 * is up and deactivates the object.
 */
#include "platform/character/Tracer.h"

#include "platform/core/World.h"
#include "platform/render/LineRenderer.h"

namespace bulwark {

void Tracer::Initialize(const Vec3& endPoint) {
    end_ = endPoint;
    age_ = 0;
    if (LineRenderer* line = GetComponent<LineRenderer>()) {
        // A tracer restarted mid-fade keeps its saved colours, since the line then holds faded
        // ones.
        if (!live_) {
            startColor_ = line->startColor;
            endColor_ = line->endColor;
        }
        line->useWorldSpace = true;
        // Two points written in place: a pooled tracer allocates nothing per shot.
        line->SetPositionCount(2);
        line->SetPosition(0, transform().position());
        line->SetPosition(1, endPoint);
        line->SetColors(startColor_, endColor_);
    }
    live_ = true;
}

void Tracer::Update() {
    if (!live_) return;
    age_ += Time::deltaTime();
    // With visibleTime 0.08 and age 0.02, left is 0.75. A zero or negative visibleTime ends the
    // tracer at its first update.
    const float left = visibleTime > 0 ? 1.0f - age_ / visibleTime : 0.0f;
    if (LineRenderer* line = GetComponent<LineRenderer>()) {
        Color a = startColor_, b = endColor_;
        a.a *= std::max(0.0f, left);
        b.a *= std::max(0.0f, left);
        line->SetColors(a, b);
    }
    if (left <= 0) {
        live_ = false;
        // Full colours go back because the next Initialize saves whatever the line holds.
        if (LineRenderer* line = GetComponent<LineRenderer>()) line->SetColors(startColor_, endColor_);
        // Back to its pool.
        gameObject().SetActive(false);
    }
}

}  // namespace bulwark
