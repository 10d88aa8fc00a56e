#pragma once
// Keyboard and gamepad focus for the UI's buttons. The arrow keys, the d-pad or a flick of the left
// stick move the focus to the nearest selectable button in that direction; Return or the gamepad's
// south button (A) presses the focused one. The first move focuses the top-left button. Only the
// buttons of the topmost canvas that has any take part, so a popup or a service card keeps the focus
// to itself. Focus navigation rests while the pointer is captured for mouse look (playing).
//
// The focused button shows as highlighted and tinted with `focusTint`.

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace bulwark::ui {

class FocusNavigator : public WorldSystem {
public:
    static FocusNavigator& Of(World& world);
    explicit FocusNavigator(World& world) : world_(world) {}

    bool enabled = true;
    Color focusTint{1.0f, 0.82f, 0.35f, 1.0f};
    // Stick travel that counts as a flick (and the travel back under which the next one may start).
    float flickThreshold = 0.6f;
    float flickRelease = 0.3f;

    Button* focused() const { return focused_.Get(); }
    // Focuses `button` (null clears the focus).
    void Focus(Button* button);
    // Moves the focus one step in `direction` (x right, y up); true when it moved or took hold.
    bool Move(Vec2 direction);
    // Presses the focused button; false when there is none.
    bool Submit();

    void FrameStep(float dt) override;
    void SceneUnloading() override { Focus(nullptr); }

private:
    // The interactable buttons of the topmost canvas that has any.
    void Candidates(std::vector<Button*>& out) const;
    bool StillSelectable(Button* b) const;

    World& world_;
    Ref<Button> focused_;
    bool stickHeld_ = false;
};

}  // namespace bulwark::ui
