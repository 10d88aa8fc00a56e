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
#include "platform/ui/LayoutGroup.h"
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

    // Brings every canvas's layout up to date (anchors after a resize, layout groups). The draw-list
    // build calls it after the frame's updates; the next frame's step then routes the pointer over that
    // same layout instead of laying out again. A pass runs only when something it reads changed since
    // the last pass that changed nothing (a pass that changes something runs again, as the layout
    // settles), so a still UI costs a few comparisons a frame.
    void UpdateLayout();
    // Whether the next layout pass could change anything.
    bool LayoutMayChange();
    // Layout passes run so far.
    uint64_t layoutPasses() const { return layoutPasses_; }

    // Registration by the UI components themselves.
    void AddCanvas(Canvas* canvas);
    void TrackFade(Graphic* graphic);
    // Enabled canvases that draw on their own (root canvases and overriding ones), in drawing order.
    void CollectCanvases(std::vector<Canvas*>& out);
    // The same, into storage the system keeps (valid until the next call).
    const std::vector<Canvas*>& DrawingCanvases();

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
    std::vector<Canvas*> drawing_;
    void LayOut();
    // The frame whose updates the layout last followed, the screen size it used, and whether a canvas
    // came since.
    uint64_t lateLayoutFrame_ = ~0ull - 1;
    Vec2 layoutScreen_{};
    bool layoutStale_ = true;
    // What the last pass read beyond the counted changes: the canvases it laid out with their moves,
    // and each layout group it applied with its settings and its children's moves.
    struct LayoutWatch {
        Ref<LayoutGroup> group;
        bool enabled = false;
        int kind = 0;
        Padding padding;
        Vec2 spacing{};
        Vec2 cellSize{};
        int constraintCount = 0;
        bool fitContent = false;
        uint64_t childMoves = 0;
    };
    static LayoutWatch Watch(LayoutGroup& group);
    static bool SameWatch(const LayoutWatch& a, const LayoutWatch& b);
    bool settled_ = false;
    uint64_t layoutPasses_ = 0;
    uint64_t laidOutChanges_ = 0;
    uint64_t laidOutHierarchy_ = 0;
    std::vector<Canvas*> laidOutCanvases_;
    std::vector<uint64_t> laidOutCanvasMoves_;
    std::vector<Canvas*> checkCanvases_;
    std::vector<LayoutGroup*> appliedGroups_;
    std::vector<LayoutWatch> watches_;
};

}  // namespace bulwark::ui
