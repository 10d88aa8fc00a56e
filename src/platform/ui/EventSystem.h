#pragma once
// Routes the pointer to the UI. Each frame (systems' frame step) it brings the canvases' layout up to
// date, advances graphic cross-fades, and feeds this frame's pointer changes from Input, in arrival
// order, to the topmost graphic under each pointer (see PointerEvents.h for who receives what).
//
// The test driver (tests, the script runner) presses UI elements by object name through this same
// path: it queues real pointer input at the element's centre, which the next frame delivers to
// whatever is on top there, exactly as a finger would.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"

namespace bulwark::ui {

class Canvas;
class Graphic;

class EventSystem : public WorldSystem {
public:
    static EventSystem& Of(World& world);
    explicit EventSystem(World& world) : world_(world) {}

    // The topmost graphic that takes the pointer at a screen point, or null. Honours active objects,
    // enabled graphics with raycastTarget, canvas groups that block, rect masks and sorting order.
    Graphic* RaycastTop(Vec2 screenPoint);
    // All of them, topmost first.
    void RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& out);
    // Whether a UI element is under the pointer (a held or hovering one); -1: any pointer.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Mouse hover without a button raises enter and exit (a desktop-style highlight). Off by default:
    // the game treats every pointer as a touch.
    bool hoverWithoutPress = false;

    // Driver: queue a press, a release, or both, at the centre of the active UI object of that name.
    // The next frame delivers them. False (and a log line) when no such object is found. A release
    // happens where its press did, even if the element has moved since.
    bool PressByName(std::string_view name);
    bool ReleaseByName(std::string_view name);
    bool ClickByName(std::string_view name);
    // The screen centre of the active UI object of that name; false when there is none.
    bool CenterOfObject(std::string_view name, Vec2& out) const;
    // Finger id the driver presses with (clear of the mouse and its emulated second touch).
    static constexpr int kDriverPointerId = 9;

    // Brings every canvas's layout up to date (anchors after a resize, layout groups).
    void UpdateLayout();

    // Registration by the UI components themselves.
    void AddCanvas(Canvas* canvas);
    void TrackFade(Graphic* graphic);
    // Enabled canvases that draw on their own (root canvases and overriding ones), in drawing order.
    void CollectCanvases(std::vector<Canvas*>& out);

    void FrameStep(float dt) override;
    void SceneUnloading() override;

private:
    struct PointerState {
        Ref<GameObject> enter;  // element under the pointer
        Ref<GameObject> press;  // took the down
        Ref<GameObject> click;  // will take the click when released over it
        Ref<GameObject> drag;
        std::vector<Ref<GameObject>> hovered;  // objects that got enter, innermost first
        Vec2 pressPosition{};
        Vec2 position{};
        bool held = false;
    };
    void HandleDown(int pointerId, int button, Vec2 pos);
    void HandleMove(int pointerId, Vec2 pos, Vec2 delta);
    void HandleUp(int pointerId, int button, Vec2 pos);
    void UpdateHover(PointerState& p, GameObject* target, const PointerEventData& e);
    PointerEventData MakeData(int pointerId, int button, Vec2 pos, Vec2 delta, const PointerState& p) const;
    GameObject* FindUiObject(std::string_view name) const;
    void AdvanceFades();

    World& world_;
    std::unordered_map<int, PointerState> pointers_;
    std::unordered_map<int, Vec2> driverPresses_;  // pointer id -> where the driver pressed
    std::vector<Graphic*> scratch_;
    // Reused every frame, so the layout pass and raycasts allocate nothing.
    std::vector<Canvas*> layoutCanvases_;
    std::vector<Canvas*> raycastCanvases_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Graphic>> fading_;
    uint64_t lastFrame_ = ~0ull;
};

}  // namespace bulwark::ui
