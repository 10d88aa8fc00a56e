// The canvas through a real World: rectangles, hit-testing, canvas groups, pointer routing by the
// driver, widgets, layout and the draw list.
#include <cmath>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawList.h"
#include "ui/UiTestKit.h"

using namespace bulwark;
using namespace bulwark::ui;
using testkit::UiWorld;

namespace {

// Writes every pointer notification it gets, tagged with its object's name.
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    // The vector belongs to the test. Several objects can write to the same one, which keeps the
    // order of events across them.
    explicit PointerLog(std::vector<std::string>* out) : out_(out) {}
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }

private:
    // An entry reads like "PlayButton.enter".
    void Add(const char* what) { out_->push_back(gameObject().name() + "." + what); }
    std::vector<std::string>* out_;
};

// Two separate counts let a test tell which of two listeners, or which of two buttons, was
// reached.
class ClickCounter : public Component {
public:
    int clicks = 0;
    int other = 0;
    void OnClick() { ++clicks; }
    void OnOther() { ++other; }
};

// Adds up half the absolute cross product of each vertex triple, so the winding doesn't matter but
// overlapping triangles count twice. The corners (0,0), (100,0), (0,100) give 10000 x 0.5 = 5000.
float TriangleArea(const std::vector<UiVertex>& v) {
    float area = 0;
    // Adding 2 to the index, instead of subtracting from the unsigned size, keeps an empty list
    // from wrapping round, and leftover vertices that make no full triangle are ignored.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace

// The screen starts at 1280 x 720, so the canvas centre is (640, 360), with y growing upwards.
TEST_F(UiWorld, CanvasCoversTheScreenAndChildPositionsAreScreenPixels) {
    GameObject& canvas = MakeCanvas("Canvas");
    EXPECT_EQ(canvas.transform().position(), (Vec3{640, 360, 0}));
    GameObject& e = MakeElement(canvas, "Panel", {100, -50}, {200, 100});
    EXPECT_EQ(e.transform().position(), (Vec3{740, 310, 0}));
    // A UiRect holds the lower-left corner and then the size: the centre (740, 310) minus half of
    // 200 x 100 gives (640, 260).
    EXPECT_EQ(e.GetComponent<RectTransform>()->screenRect(), (UiRect{640, 260, 200, 100}));

    // Anchored to the upper-right corner, 10 px in: stays there when the screen changes size.
    GameObject& corner = MakeElement(canvas, "Corner", {}, {20, 20});
    auto* r = corner.GetComponent<RectTransform>();
    r->SetAnchors({1, 1}, {1, 1});
    // With the pivot at its own upper-right corner, the position is measured from that corner to
    // the screen's corner: 1280 - 10 - 20 = 1250 and 720 - 10 - 20 = 690.
    r->SetPivot({1, 1});
    r->SetAnchoredPosition({-10, -10});
    EXPECT_EQ(r->screenRect(), (UiRect{1250, 690, 20, 20}));
    Screen::ReportSize(800, 600);
    // The reported size reaches the canvas in the next frame, so the rectangles are read only
    // after it.
    Frame();
    EXPECT_EQ(canvas.transform().position(), (Vec3{400, 300, 0}));
    EXPECT_EQ(r->screenRect(), (UiRect{770, 570, 20, 20}));
    EXPECT_EQ(r->anchoredPosition(), (Vec2{-10, -10}));
}

TEST_F(UiWorld, StretchedRectFollowsItsParentAndOffsetsResizeAroundThePivot) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& full = MakeElement(canvas, "Full", {}, {0, 0});
    auto* r = full.GetComponent<RectTransform>();
    // With the anchors on opposite corners of the parent, the size delta is added to the parent's
    // size, so a delta of 0 covers the canvas.
    r->SetAnchors({0, 0}, {1, 1});
    EXPECT_EQ(r->screenRect(), (UiRect{0, 0, 1280, 720}));
    // The minimum offset is measured from the lower-left anchor and the maximum from the
    // upper-right one: width 1280 - 10 - 30 = 1240, height 720 - 20 - 40 = 660.
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    EXPECT_EQ(r->screenRect(), (UiRect{10, 20, 1240, 660}));

    // Growing a centred popup to the canvas size: lower-left offset by -d x pivot, upper-right by
    // d x (1 - pivot).
    GameObject& popup = MakeElement(canvas, "Popup", {}, {400, 300});
    auto* p = popup.GetComponent<RectTransform>();
    UiRect before = p->rect();
    // The popup lacks 880 x 420. With the pivot in the middle, half goes to either side: the
    // lower-left offset moves by (-440, -210) and the upper-right by (440, 210).
    Vec2 d{1280 - before.width, 720 - before.height};
    p->SetOffsetMin(p->offsetMin() - Vec2{d.x * p->pivot().x, d.y * p->pivot().y});
    p->SetOffsetMax(p->offsetMax() + Vec2{d.x * (1 - p->pivot().x), d.y * (1 - p->pivot().y)});
    EXPECT_EQ(p->screenRect(), (UiRect{0, 0, 1280, 720}));
    // Splitting the growth by the pivot leaves the pivot point where it was, so the position
    // doesn't shift with the size.
    EXPECT_EQ(popup.transform().localPosition(), (Vec3{0, 0, 0}));
}

// No frame is stepped here, so changes of sibling order, sorting order and flags have to show in
// the very next hit test.
TEST_F(UiWorld, HitTestTakesTheTopmostInDrawOrder) {
    GameObject& low = MakeCanvas("Low", 0);
    GameObject& high = MakeCanvas("High", 5);
    GameObject& a = MakeElement(low, "A", {}, {200, 200});
    GameObject& b = MakeElement(low, "B", {50, 0}, {200, 200});
    // A spans x 540 to 740 and B 590 to 790, so 700 lies in both, while 560 below is only in A and
    // 780 only in B.
    Vec2 overlap{700, 360};
    EXPECT_EQ(Top(overlap), &b);  // later sibling draws on top
    a.transform().SetAsLastSibling();
    EXPECT_EQ(Top(overlap), &a);
    EXPECT_EQ(Top({560, 360}), &a);
    EXPECT_EQ(Top({780, 360}), &b);
    EXPECT_EQ(Top({10, 10}), nullptr);

    // A canvas sorted higher covers both, whatever the creation order.
    GameObject& cover = MakeElement(high, "Cover", {}, {40, 40});
    EXPECT_EQ(Top({640, 360}), &cover);
    // Now below the 0 of the other canvas, so the cover drops beneath A and B.
    high.GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Top({640, 360}), &a);

    // Passing through: no raycast target, inactive, disabled graphic.
    a.GetComponent<Image>()->raycastTarget = false;
    // x = 640 is inside B as well, so the hit falls through A to the next one down.
    EXPECT_EQ(Top({640, 360}), &b);
    b.SetActive(false);
    // With both elements of the low canvas out of the way, the lowest canvas is reached.
    EXPECT_EQ(Top({640, 360}), &cover);
    cover.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Top({640, 360}), nullptr);

    std::vector<Graphic*> all;
    b.SetActive(true);
    a.GetComponent<Image>()->raycastTarget = true;
    // Results come topmost first, and A is the later sibling. The cover can't appear: it is
    // disabled and spans only x 620 to 660.
    events().RaycastAll({700, 360}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0]->gameObject(), &a);
    EXPECT_EQ(&all[1]->gameObject(), &b);
}

// The mask spans x 590 to 690 and the item 640 to 740, so only 640 to 690 may be hit.
TEST_F(UiWorld, RectMaskClipsHitsAndDrawing) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& strip = MakeElement(canvas, "Strip", {}, {100, 100}, false);
    strip.AddComponent<RectMask2D>();
    GameObject& item = MakeElement(strip, "Item", {50, 0}, {100, 100});
    EXPECT_EQ(Top({700, 360}), nullptr);  // outside the mask
    EXPECT_EQ(Top({680, 360}), &item);    // the overlapping part
    UiDrawList list = BuildUiDrawList(*world);
    // The strip has no graphic, so the item gives the only command, and the clip it carries is the
    // mask's rectangle rather than the overlap.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].clipped);
    EXPECT_EQ(list.commands[0].clip, (UiRect{590, 310, 100, 100}));
}

TEST_F(UiWorld, CanvasGroupsBlockAndMultiplyAlpha) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& back = MakeElement(canvas, "Back", {}, {300, 300});
    GameObject& panel = MakeElement(canvas, "Panel", {}, {200, 200});
    GameObject& inner = MakeElement(panel, "Inner", {}, {100, 100});
    auto* outer = panel.AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    auto* own = inner.AddComponent<CanvasGroup>();
    own->alpha = 0.5f;
    inner.GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});

    // Commands follow the tree: Back, Panel, Inner. The panel gets 1 x 0.5, and the inner image
    // its own 0.8 times both groups, 0.8 x 0.5 x 0.5 = 0.2.
    UiDrawList list = BuildUiDrawList(*world);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_FLOAT_EQ(list.commands[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.commands[2].color.a, 0.8f * 0.25f);
    own->ignoreParentGroups = true;
    list = BuildUiDrawList(*world);
    // Ignoring the parents leaves out the outer group's factor: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(list.commands[2].color.a, 0.8f * 0.5f);
    // The combined factor of the groups alone; the image's own 0.8 isn't part of it.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(inner).alpha, 0.5f);

    EXPECT_EQ(Top({640, 360}), &inner);
    outer->blocksRaycasts = false;  // the subtree lets the pointer through ...
    own->ignoreParentGroups = false;
    EXPECT_EQ(Top({640, 360}), &back);
    own->ignoreParentGroups = true;  // ... unless a group below ignores it
    EXPECT_EQ(Top({640, 360}), &inner);

    // A fully transparent group draws nothing but still takes the pointer.
    outer->blocksRaycasts = true;
    outer->alpha = 0;
    own->ignoreParentGroups = false;
    list = BuildUiDrawList(*world);
    // Only Back is left: the outer alpha of 0 multiplies through to Panel and Inner, since Inner's
    // group no longer ignores its parents.
    EXPECT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(Top({640, 360}), &inner);
}

// One log shared by three objects shows the order in which the button and its parents are
// notified.
TEST_F(UiWorld, ClickByNameGoesThroughThePointerLikeATap) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.AddComponent<PointerLog>(&log);
    GameObject& panel = MakeElement(canvas, "Panel", {}, {400, 400});
    panel.AddComponent<PointerLog>(&log);
    GameObject& button = MakeButton(panel, "PlayButton", {100, 0}, {100, 50});
    button.AddComponent<PointerLog>(&log);
    auto* counter = canvas.AddComponent<ClickCounter>();
    button.GetComponent<Button>()->onClick.AddListener(counter, &ClickCounter::OnClick);

    EXPECT_TRUE(events().ClickByName("PlayButton"));
    EXPECT_EQ(counter->clicks, 0);  // delivered by the next frame, not by the call
    // This one frame delivers the whole tap: enter, press, release, click and exit.
    Frame();
    EXPECT_EQ(counter->clicks, 1);
    // Enter and exit go to the button and then up through its parents. Down, up and click stay
    // with the button, although Panel and Canvas carry handlers for them too.
    std::vector<std::string> expected{"PlayButton.enter", "Panel.enter",   "Canvas.enter",
                                      "PlayButton.down",  "PlayButton.up", "PlayButton.click",
                                      "PlayButton.exit",  "Panel.exit",    "Canvas.exit"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(events().IsPointerOverGameObject());

    // Press and release as two frames; the press highlights nothing after the release.
    log.clear();
    EXPECT_TRUE(events().PressByName("PlayButton"));
    Frame();
    // The driver's pointer has its own id, and the press has to keep it over the button across
    // frames until the release.
    EXPECT_TRUE(events().IsPointerOverGameObject(EventSystem::kDriverPointerId));
    EXPECT_EQ(button.GetComponent<Button>()->currentState(), Selectable::State::Pressed);
    EXPECT_TRUE(events().ReleaseByName("PlayButton"));
    Frame();
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_EQ(button.GetComponent<Button>()->currentState(), Selectable::State::Normal);

    // An unknown name gives false and leaves the name in the log. SetUp cleared the history, so
    // the entry comes from this call.
    EXPECT_FALSE(events().ClickByName("NoSuchButton"));
    EXPECT_TRUE(Log::ContainsFragment("NoSuchButton"));
}

// The popup is made later, so it is drawn above the button and covers it completely. A click by
// name aims at a place on the screen, so the popup gets it, just as with a finger.
TEST_F(UiWorld, ClickByNameHitsWhatCoversTheButton) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& button = MakeButton(canvas, "Under", {}, {100, 100});
    auto* counter = canvas.AddComponent<ClickCounter>();
    button.GetComponent<Button>()->onClick.AddListener(counter, &ClickCounter::OnClick);
    GameObject& popup = MakeButton(canvas, "Popup", {}, {600, 600});
    popup.GetComponent<Button>()->onClick.AddListener(counter, &ClickCounter::OnOther);
    events().ClickByName("Under");
    Frame();
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(counter->other, 1);
    // With the popup out of the way the same call reaches the button.
    popup.SetActive(false);
    events().ClickByName("Under");
    Frame();
    EXPECT_EQ(counter->clicks, 1);
}

// The button spans x 590 to 690 and y 310 to 410, and the touch crosses that edge three times
// while it is held.
TEST_F(UiWorld, ReleaseAwayFromThePressIsNoClickAndSlidingOffExits) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& button = MakeButton(canvas, "B", {}, {100, 100});
    button.AddComponent<PointerLog>(&log);
    Input::InjectTouchBegin(3, {640, 360});
    Frame();
    Input::InjectTouchMove(3, {900, 360});
    Frame();
    Input::InjectTouchMove(3, {650, 360});
    Frame();
    // Move and end are injected before the same frame, so the exit has to be worked out before the
    // release is delivered.
    Input::InjectTouchMove(3, {100, 100});
    Input::InjectTouchEnd(3, {100, 100});
    Frame();
    // The release still goes to the object that took the press, though the finger is elsewhere,
    // and no click follows it.
    std::vector<std::string> expected{"B.enter", "B.down", "B.exit", "B.enter", "B.exit", "B.up"};
    EXPECT_EQ(log, expected);

    // The mouse goes the same way; hovering without a button does nothing unless asked for.
    log.clear();
    Input::InjectPointerMove({640, 360});
    Frame();
    EXPECT_TRUE(log.empty());
    events().hoverWithoutPress = true;
    // One pixel further, so that there is a new movement to handle once hovering is switched on.
    Input::InjectPointerMove({641, 360});
    Frame();
    Input::InjectPointerDown({641, 360});
    Input::InjectPointerUp({641, 360});
    Frame();
    // Hovering already gave the enter, so the press doesn't repeat it. Down and up within one
    // frame still make a click, and no exit follows because the mouse stays over the button.
    std::vector<std::string> hover{"B.enter", "B.down", "B.up", "B.click"};
    EXPECT_EQ(log, hover);
}

TEST_F(UiWorld, UiMovingUnderAHeldTouchEntersAndExits) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& button = MakeButton(canvas, "B", {}, {100, 100});
    button.AddComponent<PointerLog>(&log);
    Input::InjectTouchBegin(4, {640, 360});
    Frame();
    // The button now spans x 890 to 990 while the finger rests at 640, so the exit has to come
    // from a new hit test without any touch event.
    button.GetComponent<RectTransform>()->SetAnchoredPosition({300, 0});
    Frame();
    std::vector<std::string> expected{"B.enter", "B.down", "B.exit"};
    EXPECT_EQ(log, expected);
    Input::InjectTouchEnd(4, {640, 360});
    Frame();
    // The press still belongs to the button, so it hears of the release even from outside its new
    // rectangle.
    EXPECT_EQ(log.back(), "B.up");
}

TEST_F(UiWorld, ButtonInteractabilityAndColourStates) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& g = MakeButton(canvas, "B", {}, {100, 100});
    auto* button = g.GetComponent<Button>();
    auto* image = g.GetComponent<Image>();
    auto* counter = canvas.AddComponent<ClickCounter>();
    button->onClick.AddListener(counter, &ClickCounter::OnClick);

    EXPECT_EQ(button->colors(), ColorBlock::defaultColorBlock());
    EXPECT_EQ(image->tint(), Color::White());
    button->SetInteractable(false);
    // 10 frames are 0.167 s, enough for the fade to arrive exactly at the disabled colour.
    Frame(10);  // the tint fades over 0.1 s of real time
    EXPECT_EQ(image->tint(), ColorBlock{}.disabledColor);
    events().ClickByName("B");
    Frame();
    EXPECT_EQ(counter->clicks, 0);

    // A non-interactable canvas group above disables it the same way.
    button->SetInteractable(true);
    auto* group = canvas.AddComponent<CanvasGroup>();
    group->interactable = false;
    // The button's own flag is true again, so the answer here comes from the group alone.
    EXPECT_FALSE(button->IsInteractable());
    events().ClickByName("B");
    Frame();
    EXPECT_EQ(counter->clicks, 0);
    group->interactable = true;
    events().ClickByName("B");
    Frame();
    EXPECT_EQ(counter->clicks, 1);

    // Tint while held, back to normal after.
    events().PressByName("B");
    // Long enough for the fade to reach the pressed colour while the pointer is held down.
    Frame(10);
    EXPECT_EQ(image->tint(), ColorBlock{}.pressedColor);
    events().ReleaseByName("B");
    Frame(10);
    EXPECT_EQ(image->tint(), ColorBlock{}.normalColor);
}

// Listeners are found again by receiver and method, or by an owner pointer with an id for
// functions, which can't be compared themselves.
TEST_F(UiWorld, ButtonListenersAreRemovedByReceiverAndAllAtOnce) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto* button = MakeButton(canvas, "B", {}, {100, 100}).GetComponent<Button>();
    auto* a = canvas.AddComponent<ClickCounter>();
    auto* b = canvas.AddComponent<ClickCounter>();
    int freeCalls = 0;
    button->onClick.AddListener(a, &ClickCounter::OnClick);
    button->onClick.AddListener(a, &ClickCounter::OnOther);
    button->onClick.AddListener(b, &ClickCounter::OnClick);
    // The address of freeCalls and the id 1 form the key that the removal below has to repeat. The
    // lambda captures by reference, so freeCalls must outlive the listener.
    button->onClick.AddListener(
        &freeCalls, [&] { ++freeCalls; }, 1);
    EXPECT_EQ(button->onClick.listenerCount(), 4u);

    // Takes out one pair of receiver and method; a's other listener stays and is called below.
    button->onClick.RemoveListener(a, &ClickCounter::OnClick);
    events().ClickByName("B");
    Frame();
    EXPECT_EQ(a->clicks, 0);
    EXPECT_EQ(a->other, 1);
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(freeCalls, 1);

    button->onClick.RemoveListener(&freeCalls, 1);
    button->onClick.RemoveListenersOf(a);
    // After the function and the rest of a's listeners are gone, only b's is left.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    button->onClick.RemoveAllListeners();
    events().ClickByName("B");
    Frame();
    // Still 1 from the earlier click, since nothing was listening to this one.
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(freeCalls, 1);

    // A destroyed receiver is skipped even when it never removed itself.
    button->onClick.AddListener(b, &ClickCounter::OnClick);
    world->Destroy(b);
    Frame();
    events().ClickByName("B");
    Frame();
    // b is gone and may not be read, so the count shows the result: the listener has dropped out
    // of the list.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(UiWorld, SliderClampsRoundsNotifiesAndFollowsTheDrag) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& g = MakeElement(canvas, "Slider", {}, {200, 20});
    auto* slider = g.AddComponent<Slider>();
    GameObject& fill = MakeElement(g, "Fill", {}, {0, 0});
    slider->fillRect = fill.GetComponent<RectTransform>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener(&seen, [&](float v) { seen.push_back(v); });

    // The maximum is raised first because SetValue clamps to the range in force at the time of the
    // call.
    slider->SetMaxValue(1200);
    slider->SetValue(250);
    EXPECT_FLOAT_EQ(slider->value(), 250);
    // The fill takes the value's share of the slider's width: 200 x 250 / 1200, about 41.7 pixels.
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->screenRect().width, 200 * 250 / 1200.0f, 1e-3f);
    slider->SetValue(250);  // unchanged: no call
    slider->SetValue(5000);
    EXPECT_FLOAT_EQ(slider->value(), 1200);
    slider->SetWholeNumbers(true);
    // In whole numbers 10.6 rounds to 11 and isn't cut to 10; listeners are given the rounded
    // value.
    slider->SetValue(10.6f);
    EXPECT_FLOAT_EQ(slider->value(), 11);
    slider->SetValueWithoutNotify(3);
    // The repeated 250 and the silent 3 are missing, and 5000 was reported as the clamped 1200.
    EXPECT_EQ(seen, (std::vector<float>{250, 1200, 11}));

    // Pressing at three quarters and dragging to the left end.
    slider->SetWholeNumbers(false);
    slider->SetMaxValue(1);
    // The slider spans x 540 to 740, so 690 is (690 - 540) / 200 = 0.75.
    Input::InjectTouchBegin(2, {690, 360});
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // The finger is now left of the slider. The drag goes on outside the rectangle, and the value
    // stops at its lower end.
    Input::InjectTouchMove(2, {400, 360});
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0);
    Input::InjectTouchEnd(2, {400, 360});
    Frame();
}

TEST_F(UiWorld, ToggleFlipsOnClickAndShowsItsMark) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& g = MakeElement(canvas, "Consent", {}, {50, 50});
    auto* toggle = g.AddComponent<Toggle>();
    // The mark's image covers the toggle's centre, so a tap there lands on a child and has to find
    // its way up to the toggle.
    GameObject& mark = MakeElement(g, "Check", {}, {40, 40});
    toggle->graphic = mark.GetComponent<Image>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener(&seen, [&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(toggle->isOn());
    events().ClickByName("Consent");
    Frame();
    EXPECT_FALSE(toggle->isOn());
    // The mark is hidden through its fade alpha, not by switching its object off.
    EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->crossFadeAlpha(), 0);
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    // The click gives false and the first SetIsOn gives true. The repeated call changes nothing,
    // and the last one changes the value silently.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiWorld, LayoutGroupsPlaceChildrenInSiblingOrder) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& list = MakeElement(canvas, "List", {}, {300, 400}, false);
    auto* layout = list.AddComponent<LayoutGroup>();
    // Left, right, top and bottom: the first child starts at x = 490 + 10 = 500, and its top edge
    // is at y = 560 - 20 = 540.
    layout->padding = Padding{10, 10, 20, 0};
    layout->spacing = {0, 5};
    GameObject& a = MakeElement(list, "A", {}, {100, 30});
    GameObject& b = MakeElement(list, "B", {}, {80, 50});
    GameObject& hidden = MakeElement(list, "Hidden", {}, {80, 50});
    hidden.SetActive(false);
    GameObject& c = MakeElement(list, "C", {}, {60, 40});
    Frame();
    // The list spans x 490..790 and y 160..560.
    EXPECT_EQ(a.GetComponent<RectTransform>()->screenRect(), (UiRect{500, 510, 100, 30}));
    // A's lower edge is at 510, so B sits at 510 - 5 - 50 = 455.
    EXPECT_EQ(b.GetComponent<RectTransform>()->screenRect(), (UiRect{500, 455, 80, 50}));
    // 455 - 5 - 40 = 410. The inactive child takes neither height nor spacing.
    EXPECT_EQ(c.GetComponent<RectTransform>()->screenRect(), (UiRect{500, 410, 60, 40}));
    c.transform().SetAsFirstSibling();
    Frame();
    // As the first child, C has its top edge at 540, so its y is 540 - 40 = 500.
    EXPECT_EQ(c.GetComponent<RectTransform>()->screenRect(), (UiRect{500, 500, 60, 40}));

    layout->kind = LayoutGroup::Kind::Horizontal;
    layout->spacing = {10, 0};
    Frame();
    EXPECT_EQ(c.GetComponent<RectTransform>()->screenRect(), (UiRect{500, 500, 60, 40}));
    // Next to C: 500 + 60 + 10 = 570. Children of different heights line up at the top, so A keeps
    // 540 - 30 = 510.
    EXPECT_EQ(a.GetComponent<RectTransform>()->screenRect(), (UiRect{570, 510, 100, 30}));

    layout->kind = LayoutGroup::Kind::Grid;
    layout->cellSize = {130, 60};
    layout->spacing = {10, 5};
    // Lets the group set its own rectangle from the content, which the other two arrangements
    // above left alone.
    layout->fitContent = true;
    Frame();
    // Two columns fit in 280 px; the third child wraps to the second row; the list shrinks around its
    // centre to fit (290 x 145).
    UiRect listRect = list.GetComponent<RectTransform>()->screenRect();
    // Width 10 + 130 + 10 + 130 + 10 = 290 and height 20 + 60 + 5 + 60 + 0 = 145. Around the
    // centre (640, 360) that starts at 640 - 145 = 495 and 360 - 72.5 = 287.5.
    EXPECT_EQ(listRect, (UiRect{495, 287.5f, 290, 145}));
    EXPECT_EQ(c.GetComponent<RectTransform>()->screenRect().x, 505);
    EXPECT_EQ(a.GetComponent<RectTransform>()->screenRect().x, 645);
    // The order is now C, A, B, so B wraps to the start of row two, one cell and one gap lower: 60
    // + 5 = 65.
    EXPECT_EQ(b.GetComponent<RectTransform>()->screenRect().y,
              c.GetComponent<RectTransform>()->screenRect().y - 65);
    EXPECT_FLOAT_EQ(list.GetComponent<RectTransform>()->rect().height, 20 + 60 + 5 + 60);
}

TEST_F(UiWorld, DrawListIsInOrderWithTextsAndFills) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& bar = MakeElement(canvas, "Bar", {}, {200, 100});
    auto* image = bar.GetComponent<Image>();
    // Only the left quarter of the bar is filled: x 540 to 590 out of 540 to 740.
    image->type = Image::Type::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.25f);
    GameObject& label = MakeElement(canvas, "Label", {0, 100}, {300, 40}, false);
    auto* text = label.AddComponent<Text>();
    text->SetText("Wave 3");
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    MakeElement(canvas, "Empty", {}, {10, 10}, false).AddComponent<Text>();  // no text: not drawn

    UiDrawList list = BuildUiDrawList(*world);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].kind, UiDrawCommand::Kind::Quad);
    EXPECT_TRUE(list.commands[0].filled);
    EXPECT_EQ(list.commands[1].kind, UiDrawCommand::Kind::Text);
    EXPECT_EQ(list.commands[1].text, "Wave 3");
    // The label's centre is (640, 460), so its rectangle starts at 640 - 150 and 460 - 20.
    EXPECT_EQ(list.commands[1].rect, (UiRect{490, 440, 300, 40}));
    EXPECT_EQ(list.screenWidth, 1280);

    std::vector<UiVertex> tris;
    BuildQuadTriangles(list.commands[0], tris);
    EXPECT_NEAR(TriangleArea(tris), 200 * 100 * 0.25f, 1e-2f);
    // The area alone would also fit a fill from the right, which would lie beyond 690, so the
    // vertices are checked to stay within 540 + 200 x 0.25 = 590.
    for (const UiVertex& v : tris)
        EXPECT_LE(v.position.x, 590.001f);

    // Radial fills cover their fraction of the rectangle, whatever the method and origin.
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {{FillMethod::Radial360, 0, true, 0.25f},  {FillMethod::Radial360, 2, false, 0.5f},
                          {FillMethod::Radial360, 1, true, 0.125f}, {FillMethod::Radial360, 3, true, 1.0f},
                          {FillMethod::Vertical, 1, true, 0.4f},    {FillMethod::Radial180, 0, true, 0.5f},
                          {FillMethod::Radial90, 0, true, 0.5f}};
    // A copy of the bar's command, already marked as filled, so only the rectangle and the fill
    // settings need to change from case to case.
    UiDrawCommand square = list.commands[0];
    square.rect = UiRect{0, 0, 100, 100};
    for (const Case& c : cases) {
        square.fillMethod = c.method;
        square.fillOrigin = c.origin;
        square.fillClockwise = c.clockwise;
        square.fillAmount = c.amount;
        // The same vector is used for each case, so the call has to replace its contents; appended
        // triangles would add the earlier areas to the sum.
        BuildQuadTriangles(square, tris);
        // The square has an area of 10000, so an amount of 0.125 has to cover 1250 whichever way
        // the fill turns.
        EXPECT_NEAR(TriangleArea(tris), 10000 * c.amount, 1.0f)
            << static_cast<int>(c.method) << " " << c.origin;
    }
    // Quarter of a clockwise fill from the bottom lies in the lower-left quadrant.
    square.fillMethod = FillMethod::Radial360;
    square.fillOrigin = 0;
    square.fillClockwise = true;
    square.fillAmount = 0.25f;
    BuildQuadTriangles(square, tris);
    for (const UiVertex& v : tris) {
        EXPECT_LE(v.position.x, 50.001f);
        EXPECT_LE(v.position.y, 50.001f);
        // Texture coordinates follow the position in the uncut rectangle, so x = 50 has u = 0.5
        // and the visible part of the picture isn't squeezed.
        EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5f);
    }
}

TEST_F(UiWorld, CrossFadeAlphaRunsOnRealOrGameTime) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto* real = MakeElement(canvas, "Real", {}, {10, 10}).GetComponent<Image>();
    auto* game = MakeElement(canvas, "Game", {}, {10, 10}).GetComponent<Image>();
    Time::SetTimeScale(0);
    real->CrossFadeAlpha(0, 0.5f, true);
    game->CrossFadeAlpha(0, 0.5f, false);
    // 15 frames are 0.25 s, half of the real-time fade, while the fade on game time hasn't moved
    // from 1.
    Frame(15);
    EXPECT_NEAR(real->crossFadeAlpha(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(game->crossFadeAlpha(), 1);
    // 31 frames in all, one more than the 30 the fade needs.
    Frame(16);
    EXPECT_FLOAT_EQ(real->crossFadeAlpha(), 0);
    Time::SetTimeScale(1);
    Frame(30);
    EXPECT_FLOAT_EQ(game->crossFadeAlpha(), 0);
    // Both graphics are still active, but at a fade alpha of 0 they give no draw command.
    UiDrawList list = BuildUiDrawList(*world);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(UiWorld, HitTestsFollowChangesOfTheTreeBetweenFrames) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = MakeElement(canvas, "Panel", {}, {400, 400}, false);
    // Lets the tree be walked once before it changes, so an outdated result kept from that walk
    // would show in the checks below.
    Frame();
    EXPECT_EQ(Top({640, 360}), nullptr);
    // A graphic added later, a new child, a child moved to another parent, a destroyed child.
    panel.AddComponent<Image>();
    EXPECT_EQ(Top({640, 360}), &panel);
    GameObject& child = MakeElement(panel, "Child", {}, {50, 50});
    EXPECT_EQ(Top({640, 360}), &child);
    GameObject& other = MakeElement(canvas, "Other", {300, 0}, {100, 100}, false);
    // Keeps the local placement rather than the place on the screen, so the child jumps to its new
    // parent's centre at 640 + 300 = 940.
    child.transform().SetParent(&other.transform(), false);
    EXPECT_EQ(Top({640, 360}), &panel);
    EXPECT_EQ(Top({940, 360}), &child);
    world->Destroy(&child);
    // The destruction is followed by a frame before the hit test, unlike the other changes here,
    // which are asked about at once.
    Frame();
    EXPECT_EQ(Top({940, 360}), nullptr);
    // A canvas group added to a parent after the first walk still blocks.
    panel.AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // The panel lets the pointer through and the canvas has no graphic of its own, so nothing is
    // left to hit.
    EXPECT_EQ(Top({640, 360}), nullptr);
    // Objects without a rectangle inside the tree still pass their children on.
    GameObject& plain = world->CreateObject("Plain", &canvas.transform());
    GameObject& deep = MakeElement(plain, "Deep", {}, {20, 20});
    EXPECT_EQ(Top({640, 360}), &deep);
    // The panel and the deep element: blocksRaycasts affects only the pointer, so the panel is
    // still drawn.
    EXPECT_EQ(BuildUiDrawList(*world).commands.size(), 2u);
}

TEST_F(UiWorld, StillUiIsNotLaidOutAgainButEveryChangeItReadsIs) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = MakeElement(canvas, "Panel", {}, {400, 200}, false);
    GameObject& corner = MakeElement(panel, "Corner", {}, {20, 20});
    auto* c = corner.GetComponent<RectTransform>();
    c->SetAnchors({1, 1}, {1, 1});
    c->SetPivot({1, 1});
    c->SetAnchoredPosition({-10, -10});
    GameObject& list = MakeElement(canvas, "List", {300, 0}, {200, 300}, false);
    auto* layout = list.AddComponent<LayoutGroup>();
    GameObject& a = MakeElement(list, "A", {}, {100, 30});
    GameObject& b = MakeElement(list, "B", {}, {100, 40});
    GameObject& other = MakeElement(canvas, "Other", {-300, 0}, {100, 100}, false);
    auto rectOf = [](GameObject& g) { return g.GetComponent<RectTransform>()->screenRect(); };
    // Gives a change 3 frames to take effect, then returns how many layout passes run in the next
    // 5. With nothing changing that has to be 0; a layout that kept marking itself as changed
    // would show here.
    auto settle = [&] {
        Frame(3);
        const uint64_t passes = events().layoutPasses();
        Frame(5);
        return events().layoutPasses() - passes;
    };
    EXPECT_EQ(settle(), 0u);
    // The panel's upper-right corner is at (840, 460), less the 10 of offset and the 20 of size
    // each way.
    EXPECT_EQ(rectOf(corner), (UiRect{810, 430, 20, 20}));
    // The list's top edge is at 510; A takes 30, and B's 40 below it end at 440.
    EXPECT_EQ(rectOf(b), (UiRect{840, 440, 100, 40}));

    // Each change below is one the layout reads: it takes effect at the next frame and the UI then
    // settles again with no pass a frame.
    panel.GetComponent<RectTransform>()->SetSizeDelta({600, 200});
    EXPECT_EQ(settle(), 0u);
    // Widening the panel by 200 moves its right edge by 100, and the anchored corner goes along.
    EXPECT_EQ(rectOf(corner), (UiRect{910, 430, 20, 20}));

    b.transform().SetLocalPosition({5, 5, 0});
    EXPECT_EQ(settle(), 0u);
    // The layout group owns its children's positions, so the moved B is put back at its old place.
    EXPECT_EQ(rectOf(b), (UiRect{840, 440, 100, 40}));

    layout->spacing = {0, 10};
    EXPECT_EQ(settle(), 0u);
    EXPECT_EQ(rectOf(b), (UiRect{840, 430, 100, 40}));

    a.SetActive(false);
    EXPECT_EQ(settle(), 0u);
    // With A inactive B moves to the top: 510 - 40 = 470, with no spacing left above it.
    EXPECT_EQ(rectOf(b), (UiRect{840, 470, 100, 40}));

    // Moved to another parent where it stands; only a later change of that parent carries it along.
    corner.transform().SetParent(&other.transform(), true);
    EXPECT_EQ(settle(), 0u);
    EXPECT_EQ(rectOf(corner), (UiRect{910, 430, 20, 20}));
    other.GetComponent<RectTransform>()->SetSizeDelta({300, 100});
    EXPECT_EQ(settle(), 0u);
    // Other grows by 200 around its centre, so its right edge, the corner's anchor, moves 100 to
    // the right: 910 + 100 = 1010.
    EXPECT_EQ(rectOf(corner), (UiRect{1010, 430, 20, 20}));

    Screen::ReportSize(800, 600);
    EXPECT_EQ(settle(), 0u);
    // The canvas centre is now (400, 300), so the list spans x 600 to 800 with its top at 450, and
    // B sits at 450 - 40 = 410.
    EXPECT_EQ(rectOf(b), (UiRect{600, 410, 100, 40}));
}
