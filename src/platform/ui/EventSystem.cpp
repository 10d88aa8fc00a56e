/*
 * Lays out the UI, advances fades and turns pointer input into handler calls. FrameStep does these
 * in that order, so hit tests see placed rectangles; UpdateLayout brings the layout up to date
 * later in a frame and notes the frame, which lets the next FrameStep skip the check. A layout
 * pass records what it read, and another runs only when that record no longer matches or the last
 * pass changed something. Each pointer has an entry in pointers_ that carries its press, click,
 * drag and hover objects from one event to the next. The ByName calls inject touches into the same
 * input path.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiWalk.h"

namespace bulwark::ui {

namespace {

// Live, enabled components of `g` implementing I (copied out: handlers may change the object).
template <class I>
void HandlersOn(GameObject& g, std::vector<Ref<Component>>& out) {
    out.clear();
    for (const auto& c : g.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) out.emplace_back(c.get());
}

// Climbs to the nearest object with an active handler, so a press on a button's label reaches the
// button. A null start gives null.
template <class I>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* g = start; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        for (const auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return g;
    return nullptr;
}

template <class I, class F>
void Execute(GameObject* g, F&& call) {
    if (!g) return;
    // The list is taken before the first call and each entry is checked again at its turn, so a
    // handler may destroy or disable the others.
    std::vector<Ref<Component>> handlers;
    HandlersOn<I>(*g, handlers);
    for (const Ref<Component>& h : handlers)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
}

GameObject* ParentObject(GameObject* g) {
    Transform* p = g ? g->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* g) {
    for (; g; g = ParentObject(g))
        if (g == ancestor) return true;
    return false;
}

// Works from the top down, because each child is placed within its parent's finished rectangle. A
// canvas root is not refreshed, since FitToScreen has already placed it. Applying a layout group
// may resize its own rectangle, so that is computed again before the children use it. Inactive
// subtrees are skipped.
void LayoutTree(RectTransform& rt, const UiRect& parentRect, bool isCanvasRoot,
                std::vector<LayoutGroup*>& applied) {
    if (!rt.gameObject().activeInHierarchy()) return;
    if (!isCanvasRoot) rt.RefreshFromParent(parentRect);
    UiRect own = rt.rectWithin(parentRect);
    if (LayoutGroup* layout = rt.parts().layout; layout && layout->enabled()) {
        layout->Apply();
        applied.push_back(layout);
        own = rt.rectWithin(parentRect);
    }
    // Children without a rectangle take no part in layout.
    for (RectTransform* child : rt.childRects())
        if (child) LayoutTree(*child, own, false, applied);
}

// One sum over the direct children lets SameWatch compare a single number for the whole group.
uint64_t ChildMoves(const LayoutGroup& group) {
    uint64_t moves = 0;
    if (const auto* own = group.GetComponent<RectTransform>())
        for (const RectTransform* child : own->childRects())
            if (child) moves += child->transform().changeCount();
    return moves;
}

}  // namespace

EventSystem& EventSystem::Of(World& world) {
    if (auto* s = world.GetSystem<EventSystem>()) return *s;
    return world.AddSystem<EventSystem>(world);
}

// Marks the layout stale even for a canvas already listed, because enabling one again needs a new
// pass. The canvas keeps its first place in the list, which decides between equal sorting orders.
void EventSystem::AddCanvas(Canvas* canvas) {
    layoutStale_ = true;
    for (const Ref<Canvas>& c : canvases_)
        if (c.Get() == canvas) return;
    canvases_.emplace_back(canvas);
}

// A graphic listed twice would have its fade advanced twice per frame.
void EventSystem::TrackFade(Graphic* graphic) {
    for (const Ref<Graphic>& g : fading_)
        if (g.Get() == graphic) return;
    fading_.emplace_back(graphic);
}

void EventSystem::CollectCanvases(std::vector<Canvas*>& out) {
    out.clear();
    // Dead references go first, since the loop below uses each pointer without a test.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.Get();
        if (!c->isActiveAndEnabled() || c->renderMode == RenderMode::WorldSpace) continue;
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    }
    // Insertion sort: stable like std::stable_sort, but with no buffer of its own (a handful of canvases,
    // sorted every frame).
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

const std::vector<Canvas*>& EventSystem::DrawingCanvases() {
    CollectCanvases(drawing_);
    return drawing_;
}

// The frame is noted even when no pass was needed, because the layout is known to be current
// either way.
void EventSystem::UpdateLayout() {
    if (LayoutMayChange()) LayOut();
    lateLayoutFrame_ = world_.time().frameCount;
}

// Holds the group settings whose change calls for a new pass. A new setting that affects layout
// must be added here and in SameWatch, or changing it would go unnoticed.
EventSystem::LayoutWatch EventSystem::Watch(LayoutGroup& group) {
    LayoutWatch w;
    w.group = &group;
    w.enabled = group.enabled();
    w.kind = static_cast<int>(group.kind);
    w.padding = group.padding;
    w.spacing = group.spacing;
    w.cellSize = group.cellSize;
    w.constraintCount = group.constraintCount;
    w.fitContent = group.fitContent;
    w.childMoves = ChildMoves(group);
    return w;
}

bool EventSystem::SameWatch(const LayoutWatch& a, const LayoutWatch& b) {
    const Padding& p = a.padding;
    const Padding& q = b.padding;
    return a.enabled == b.enabled && a.kind == b.kind && p.left == q.left && p.right == q.right &&
           p.top == q.top && p.bottom == q.bottom && a.spacing == b.spacing && a.cellSize == b.cellSize &&
           a.constraintCount == b.constraintCount && a.fitContent == b.fitContent &&
           a.childMoves == b.childMoves;
}

// Compares the present state with what LayOut recorded, with the cheap tests first and the walk
// over canvases and groups last. True means a pass might change something, not that it will.
bool EventSystem::LayoutMayChange() {
    if (!settled_ || layoutStale_) return true;
    if (static_cast<float>(Screen::width()) != layoutScreen_.x ||
        static_cast<float>(Screen::height()) != layoutScreen_.y)
        return true;
    if (RectTransform::layoutChangeCount() != laidOutChanges_ ||
        Transform::hierarchyChangeCount() != laidOutHierarchy_)
        return true;
    CollectCanvases(checkCanvases_);
    // The lists are compared in order, so a changed sorting order counts too. Equal lists also
    // guarantee an entry in laidOutCanvasMoves_ for each index below.
    if (checkCanvases_ != laidOutCanvases_) return true;
    for (size_t i = 0; i < checkCanvases_.size(); ++i)
        if (checkCanvases_[i]->transform().changeCount() != laidOutCanvasMoves_[i]) return true;
    for (const LayoutWatch& w : watches_) {
        LayoutGroup* group = w.group.Get();
        if (!group || !SameWatch(w, Watch(*group))) return true;
    }
    return false;
}

void EventSystem::LayOut() {
    // Taken before any work, so that the comparison at the end shows whether this pass itself
    // changed something. The records for LayoutMayChange are taken after the work, or the pass
    // would see its own changes as new ones.
    const uint64_t changesBefore = RectTransform::layoutChangeCount();
    const uint64_t hierarchyBefore = Transform::hierarchyChangeCount();
    ++layoutPasses_;
    layoutScreen_ = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    layoutStale_ = false;
    std::vector<Canvas*>& canvases = layoutCanvases_;
    CollectCanvases(canvases);
    appliedGroups_.clear();
    for (Canvas* c : canvases) {
        c->FitToScreen();
        RectTransform& rt = c->rectTransform();
        const RectTransform* prt = rt.parentRectTransform();
        // A canvas under another rectangle is laid out within that one; otherwise the screen is
        // its parent.
        UiRect parentRect = prt ? prt->rect() : c->pixelRect();
        LayoutTree(rt, parentRect, c->isRootCanvas(), appliedGroups_);
    }
    // What this pass read, to tell next time whether another pass could change anything.
    laidOutChanges_ = RectTransform::layoutChangeCount();
    laidOutHierarchy_ = Transform::hierarchyChangeCount();
    laidOutCanvases_ = canvases;
    laidOutCanvasMoves_.clear();
    for (Canvas* c : canvases)
        laidOutCanvasMoves_.push_back(c->transform().changeCount());
    watches_.clear();
    for (LayoutGroup* group : appliedGroups_)
        watches_.push_back(Watch(*group));
    // A pass that changed something runs again next time: a layout that sizes around its children
    // settles over a few passes.
    settled_ = laidOutChanges_ == changesBefore && laidOutHierarchy_ == hierarchyBefore;
}

void EventSystem::AdvanceFades() {
    const TimeState& t = world_.time();
    // Advancing happens inside the erase test, so nothing called from here may add to fading_. A
    // graphic leaves the list in the step that ends its fade.
    std::erase_if(fading_, [&](const Ref<Graphic>& ref) {
        Graphic* g = ref.Get();
        if (!g) return true;
        g->AdvanceFades(t.deltaTime, t.unscaledDeltaTime);
        return !g->fading();
    });
}

// Gives the graphics under the point with the topmost first. Graphics that are no raycast target,
// lie in a group that lets the pointer through or are clipped away at the point do not count.
void EventSystem::RaycastAll(Vec2 point, std::vector<Graphic*>& out) {
    out.clear();
    std::vector<Canvas*>& canvases = raycastCanvases_;
    CollectCanvases(canvases);
    // Drawing order is bottom to top: collect in it, then reverse.
    for (Canvas* c : canvases) {
        detail::WalkCanvas(*c, [&](Graphic& g, const detail::WalkState& s) {
            if (!g.raycastTarget || !s.blocksRaycasts) return;
            if (s.clipped && !s.clip.Contains(point)) return;
            if (g.rectTransform().screenRect().Contains(point)) out.push_back(&g);
        });
    }
    std::reverse(out.begin(), out.end());
}

Graphic* EventSystem::RaycastTop(Vec2 point) {
    RaycastAll(point, scratch_);
    return scratch_.empty() ? nullptr : scratch_.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, p] : pointers_)
        if ((pointerId < 0 || id == pointerId) && p.enter) return true;
    return false;
}

PointerEventData EventSystem::MakeData(int pointerId, int button, Vec2 pos, Vec2 delta,
                                       const PointerState& p) const {
    PointerEventData e;
    e.pointerId = pointerId;
    e.button = button;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerEnter = p.enter.Get();
    e.pointerPress = p.press.Get();
    e.clickCount = 1;
    return e;
}

// Moves the pointer from its old chain of objects to the new one. Going from button A to button B
// in one panel, the shared object is the panel: A exits, the panel stays hovered without a call,
// and B enters. If the old object is gone, no shared one is sought, so what is left of the chain
// exits and the new chain enters in full.
void EventSystem::UpdateHover(PointerState& p, GameObject* target, const PointerEventData& base) {
    GameObject* current = p.enter.Get();
    // With no target and no current object there may still be hovered parents of a destroyed
    // object; they must get their exit.
    if (current == target && (target || p.hovered.empty())) return;
    PointerEventData e = base;
    // Exit the old chain up to (not including) the first object shared with the new chain.
    GameObject* common = nullptr;
    if (current && target)
        for (GameObject* g = current; g; g = ParentObject(g))
            if (IsAncestorOrSelf(g, target)) {
                common = g;
                break;
            }
    std::vector<Ref<GameObject>> keep;
    for (const Ref<GameObject>& h : p.hovered) {
        GameObject* g = h.Get();
        if (!g) continue;
        if (common && IsAncestorOrSelf(g, common)) {
            keep.push_back(h);
            continue;
        }
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    p.hovered = std::move(keep);
    // Set before the enter handlers run, so that IsPointerOverGameObject already answers for the
    // new target inside them.
    p.enter = target;
    if (!target) return;
    e.pointerEnter = target;
    std::vector<GameObject*> entering;
    for (GameObject* g = target; g && g != common; g = ParentObject(g))
        entering.push_back(g);
    // Innermost first in the list; the outer objects were entered before.
    std::vector<Ref<GameObject>> hovered;
    for (GameObject* g : entering)
        hovered.emplace_back(g);
    for (const Ref<GameObject>& h : p.hovered)
        hovered.push_back(h);
    p.hovered = std::move(hovered);
    for (GameObject* g : entering) {
        Ref<GameObject> alive(g);
        if (alive) Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    }
}

void EventSystem::HandleDown(int pointerId, int button, Vec2 pos) {
    PointerState& p = pointers_[pointerId];
    p.position = pos;
    if (button != 0) return;
    Graphic* hit = RaycastTop(pos);
    GameObject* target = hit ? &hit->gameObject() : nullptr;
    p.held = true;
    p.pressPosition = pos;
    PointerEventData e = MakeData(pointerId, button, pos, {}, p);
    UpdateHover(p, target, e);
    e.pointerEnter = target;
    // Press, click and drag objects are looked up separately, since different ancestors may handle
    // each. All three are chosen before OnPointerDown runs, so changes made by that handler do not
    // redirect the click.
    GameObject* press = FindHandler<IPointerDownHandler>(target);
    Ref<GameObject> pressRef(press);
    Ref<GameObject> clickRef(FindHandler<IPointerClickHandler>(target));
    Ref<GameObject> dragRef(FindHandler<IDragHandler>(target));
    e.pointerPress = press;
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Looked up again because handlers have run since p was taken; if the entry was cleared
    // meanwhile, this makes a new one.
    PointerState& after = pointers_[pointerId];
    // Without a down handler the click object counts as pressed, so it still gets OnPointerUp.
    after.press = pressRef ? pressRef : clickRef;
    after.click = clickRef;
    after.drag = dragRef;
}

void EventSystem::HandleMove(int pointerId, Vec2 pos, Vec2 delta) {
    PointerState& p = pointers_[pointerId];
    p.position = pos;
    bool hovering = p.held || (hoverWithoutPress && pointerId == 0);
    if (!hovering) return;
    Graphic* hit = RaycastTop(pos);
    PointerEventData e = MakeData(pointerId, 0, pos, delta, p);
    UpdateHover(p, hit ? &hit->gameObject() : nullptr, e);
    PointerState& after = pointers_[pointerId];
    // Drags go to the object chosen at the press, even when the pointer has left it.
    if (after.held)
        if (GameObject* d = after.drag.Get()) {
            PointerEventData de = MakeData(pointerId, 0, pos, delta, after);
            Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(de); });
        }
}

void EventSystem::HandleUp(int pointerId, int button, Vec2 pos) {
    PointerState& p = pointers_[pointerId];
    p.position = pos;
    if (button != 0 || !p.held) return;
    p.held = false;
    Graphic* hit = RaycastTop(pos);
    GameObject* over = hit ? &hit->gameObject() : nullptr;
    PointerEventData e = MakeData(pointerId, button, pos, {}, p);
    Ref<GameObject> press = p.press;
    Ref<GameObject> click = p.click;
    Execute<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the same handler under press and release. Pressing a button's label and
    // releasing on its icon clicks the button; releasing elsewhere gives it just the up call. The
    // reference is read after that call, so an object destroyed by it gets no click.
    if (GameObject* c = click.Get(); c && FindHandler<IPointerClickHandler>(over) == c)
        Execute<IPointerClickHandler>(c, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    PointerState& after = pointers_[pointerId];
    after.press = nullptr;
    after.click = nullptr;
    after.drag = nullptr;
    // A lifted touch leaves whatever it was over; a hovering mouse stays.
    if (hoverWithoutPress && pointerId == 0)
        UpdateHover(after, over, e);
    else
        UpdateHover(after, nullptr, e);
}

void EventSystem::FrameStep(float) {
    uint64_t frame = world_.time().frameCount;
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    // The draw-list build of the last frame laid the UI out after every update; lay out again only when
    // no frame was drawn since, the screen changed size or a canvas came.
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // With a late layout in frame 41, frame 42 finds 41 + 1 equal to itself and goes on without
    // the full check, unless the screen or the canvases changed.
    if ((layoutStale_ || lateLayoutFrame_ + 1 != frame || screen.x != layoutScreen_.x ||
         screen.y != layoutScreen_.y) &&
        LayoutMayChange())
        LayOut();
    AdvanceFades();
    // Other worlds still get layout and fades, but pointer input goes to the current world alone.
    if (World::CurrentOrNull() != &world_) return;
    // Copied: handlers may inject input, which must wait for the next frame anyway.
    std::vector<PointerEvent> events = Input::pointerEvents();
    std::vector<int> moved;
    for (const PointerEvent& ev : events) {
        switch (ev.type) {
            case PointerEvent::Type::Down:
                HandleDown(ev.pointerId, ev.button, ev.position);
                break;
            case PointerEvent::Type::Move:
                HandleMove(ev.pointerId, ev.position, ev.delta);
                moved.push_back(ev.pointerId);
                break;
            case PointerEvent::Type::Up:
                HandleUp(ev.pointerId, ev.button, ev.position);
                break;
            case PointerEvent::Type::Scroll:
                break;
        }
    }
    // The UI may move under a still pointer: held pointers look again each frame.
    for (auto& [id, p] : pointers_) {
        if (!p.held || std::find(moved.begin(), moved.end(), id) != moved.end()) continue;
        Graphic* hit = RaycastTop(p.position);
        GameObject* target = hit ? &hit->gameObject() : nullptr;
        if (target != p.enter.Get()) UpdateHover(p, target, MakeData(id, 0, p.position, {}, p));
    }
    // Lifted touches have left everything and are dropped here, while a mouse resting over an
    // object keeps its entry.
    std::erase_if(pointers_, [](const auto& kv) { return !kv.second.held && kv.second.hovered.empty(); });
}

// Pointers are forgotten without exit or up calls. Canvases stay listed, as CollectCanvases drops
// the dead ones, and clearing settled_ forces a layout pass.
void EventSystem::SceneUnloading() {
    pointers_.clear();
    fading_.clear();
    settled_ = false;
}

GameObject* EventSystem::FindUiObject(std::string_view name) const {
    for (GameObject* g : world_.AllObjects(false))
        if (g->name() == name && g->GetComponent<RectTransform>()) return g;
    return nullptr;
}

bool EventSystem::CenterOfObject(std::string_view name, Vec2& out) const {
    GameObject* g = FindUiObject(name);
    if (!g) return false;
    out = g->GetComponent<RectTransform>()->screenRect().center();
    return true;
}

bool EventSystem::PressByName(std::string_view name) {
    Vec2 c;
    if (!CenterOfObject(name, c)) {
        Log::Warning("EventSystem: no active UI element named " + std::string(name));
        return false;
    }
    // Remembers the point so that the release lands where the press did, even if the element moves
    // or goes away in between. The touch hits whatever is on top there, which need not be the
    // named element.
    driverPresses_[kDriverPointerId] = c;
    Input::InjectTouchBegin(kDriverPointerId, c);
    return true;
}

bool EventSystem::ReleaseByName(std::string_view name) {
    Vec2 c;
    auto it = driverPresses_.find(kDriverPointerId);
    // A remembered press decides the point, and the name is then not looked up at all.
    if (it != driverPresses_.end()) {
        c = it->second;
        driverPresses_.erase(it);
    } else if (!CenterOfObject(name, c)) {
        Log::Warning("EventSystem: no active UI element named " + std::string(name));
        return false;
    }
    Input::InjectTouchEnd(kDriverPointerId, c);
    return true;
}

bool EventSystem::ClickByName(std::string_view name) {
    // True means that both touches were injected, not that something was clicked.
    return PressByName(name) && ReleaseByName(name);
}

}  // namespace bulwark::ui
