/*
 * Turns keyboard, d-pad and stick input into focus moves and presses on buttons. A frame step
 * first drops a focus that can no longer be selected, then reduces the input to one direction for
 * Move, and lastly checks for a press. Move picks among the visible, interactable buttons of the
 * highest sorting order and hands its choice to Focus, which imitates a pointer leaving the old
 * button and entering the new one.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {
namespace {

// The sorting order the element draws with: its root canvas's, or the nearest overriding one's.
int SortingOrderOf(const GameObject& g) {
    // The walk goes upward and each enabled canvas replaces the order, so the outermost wins
    // unless an overriding one stops it: an overriding canvas of 5 inside a root of 0 gives 5.
    int order = 0;
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) {
            order = c->sortingOrder;
            if (c->overrideSorting) break;
        }
    }
    return order;
}

// Whether any of the element lies on its root canvas's screen: a panel slid off screen keeps its
// buttons active, but the player cannot see them, so the focus must not go there.
bool OnScreen(const RectTransform& rt) {
    const Canvas* root = nullptr;
    for (const Transform* t = &rt.gameObject().transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) root = c;
    }
    // An element with no root canvas above it counts as on screen.
    if (!root) return true;
    const UiRect s = root->pixelRect();
    const UiRect r = rt.screenRect();
    // The comparisons are strict, so a panel that only touches the screen edge is off screen.
    return r.x < s.x + s.width && r.x + r.width > s.x && r.y < s.y + s.height && r.y + r.height > s.y;
}

Vec2 CentreOf(const Button& b) {
    const RectTransform* rt = b.gameObject().GetComponent<RectTransform>();
    if (!rt) return {};
    const UiRect r = rt->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

FocusNavigator& FocusNavigator::Of(World& world) {
    if (auto* s = world.GetSystem<FocusNavigator>()) return *s;
    return world.AddSystem<FocusNavigator>(world);
}

bool FocusNavigator::StillSelectable(Button* b) const {
    return b && b->gameObject().activeInHierarchy() && b->enabled() && b->IsInteractable();
}

void FocusNavigator::Candidates(std::vector<Button*>& out) const {
    out.clear();
    // One pass suffices because a higher order discards what was gathered so far: orders 0, 5, 0
    // leave just the 5. Unusable buttons are skipped before they can raise `top`, so a layer
    // without selectable buttons does not block those below.
    int top = std::numeric_limits<int>::min();
    for (Button* b : world_.FindObjectsOfType<Button>()) {
        const RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
        if (!StillSelectable(b) || !rt || !OnScreen(*rt)) continue;
        const int order = SortingOrderOf(b->gameObject());
        if (order > top) {
            out.clear();
            top = order;
        }
        if (order == top) out.push_back(b);
    }
}

void FocusNavigator::Focus(Button* button) {
    Button* old = focused_.Get();
    // Focusing the same button again sends no second enter and does not restart the tint.
    if (old == button) return;
    if (old) old->OnPointerExit(PointerEventData{});
    focused_ = button;
    if (button) {
        button->OnPointerEnter(PointerEventData{});
        Graphic* g = button->targetGraphic.Get();
        if (!g) g = button->gameObject().GetComponent<Graphic>();
        // Applied after the enter event with zero duration, so it replaces any tint fade that
        // event began.
        if (g) g->CrossFadeColor(focusTint, 0, true);
    }
}

bool FocusNavigator::Move(Vec2 direction) {
    std::vector<Button*> all;
    Candidates(all);
    if (all.empty()) {
        Focus(nullptr);
        return false;
    }
    Button* current = focused_.Get();
    // A focus outside the topmost layer (a popup opened over it) starts over there.
    if (!current || std::find(all.begin(), all.end(), current) == all.end()) {
        Button* first = all.front();
        for (Button* b : all) {
            const Vec2 p = CentreOf(*b), q = CentreOf(*first);
            // Y grows upward, and centres within half a unit count as one row: (100, 500.3) beats
            // (300, 500) for being further left.
            if (p.y > q.y + 0.5f || (std::fabs(p.y - q.y) <= 0.5f && p.x < q.x)) first = b;
        }
        Focus(first);
        return true;
    }
    const Vec2 from = CentreOf(*current);
    const Vec2 d = direction.Normalized();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == current) continue;
        const Vec2 v = CentreOf(*b) - from;
        const float along = v.x * d.x + v.y * d.y;
        // Skips buttons behind or level with the current one, so Move returns false at the edge
        // instead of wrapping round.
        if (along <= 0.5f) continue;
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        // Straight ahead beats nearer but off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    Focus(best);
    return true;
}

bool FocusNavigator::Submit() {
    Button* b = focused_.Get();
    if (!StillSelectable(b)) return false;
    b->Press();
    return true;
}

void FocusNavigator::FrameStep(float) {
    // Runs before the early return below, so a stale focus is cleared even while navigation rests.
    if (focused_.Get() && !StillSelectable(focused_.Get())) Focus(nullptr);
    if (!enabled || Input::cursorCaptured()) return;
    // Later checks overwrite earlier ones, so a frame makes at most one step: Up and Right
    // together go right, and a stick flick overrides both.
    Vec2 dir{};
    if (Input::GetKeyDown(KeyCode::UpArrow) || Gamepad::GetButtonDown(GamepadButton::DpadUp)) dir = {0, 1};
    if (Input::GetKeyDown(KeyCode::DownArrow) || Gamepad::GetButtonDown(GamepadButton::DpadDown))
        dir = {0, -1};
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Gamepad::GetButtonDown(GamepadButton::DpadLeft))
        dir = {-1, 0};
    if (Input::GetKeyDown(KeyCode::RightArrow) || Gamepad::GetButtonDown(GamepadButton::DpadRight))
        dir = {1, 0};
    // A flick of the stick is one step; it has to come back before the next.
    const Vec2 stick = Gamepad::leftStick();
    // The gap between the two thresholds stops a wobbling stick from repeating: at the defaults,
    // swinging between 0.55 and 0.65 gives one step until it drops below 0.3.
    if (!stickHeld_ && stick.Length() >= flickThreshold) {
        stickHeld_ = true;
        dir = std::fabs(stick.x) > std::fabs(stick.y) ? Vec2{stick.x > 0 ? 1.0f : -1.0f, 0}
                                                      : Vec2{0, stick.y > 0 ? 1.0f : -1.0f};
    } else if (stickHeld_ && stick.Length() < flickRelease) {
        stickHeld_ = false;
    }
    // Moving comes before submitting, so a press in the same frame lands on the newly focused
    // button.
    if (dir.Length() > 0) Move(dir);
    // Alt+Enter is the window's fullscreen toggle, not a press.
    const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    if ((Input::GetKeyDown(KeyCode::Return) && !alt) || Gamepad::GetButtonDown(GamepadButton::South))
        Submit();
}

}  // namespace bulwark::ui
