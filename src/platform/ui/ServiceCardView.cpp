/*
 * Builds a service card as a tree of canvas objects and reports back when the card ends. Create
 * sizes the panel from the card's content, lays the parts out downward and attaches the view that
 * holds the handler and the shared count of open cards. From then on a card finishes through a
 * button press, a countdown that runs out, or the destruction of its object. The done_ flag makes
 * these paths exclusive, so the count drops and the handler runs at most once per card.
 */
#include "platform/ui/ServiceCardView.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bulwark::ui {
namespace {

// The card's look; neutral, as every engine default.
constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.72f};
constexpr Color kPanel{0.12f, 0.14f, 0.18f, 0.97f};
constexpr Color kButton{0.85f, 0.87f, 0.9f, 1.0f};
constexpr Color kButtonText{0.08f, 0.09f, 0.12f, 1.0f};
constexpr float kPanelWidth = 620.0f;
constexpr float kLineHeight = 30.0f;
constexpr float kPictureSize = 96.0f;
constexpr float kButtonWidth = 180.0f;
constexpr float kButtonHeight = 54.0f;

GameObject& Element(World& world, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject& g = world.CreateObject(name, &parent.transform());
    RectTransform& r = EnsureRectTransform(g);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(centre);
    return g;
}

Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text, Vec2 centre,
            Vec2 size, int fontSize, TextAnchor alignment) {
    GameObject& g = Element(world, parent, name, centre, size);
    Text* t = g.AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    // Labels let the pointer through, so a press on a button's caption lands on the button's own
    // image rather than on the text.
    t->raycastTarget = false;
    return *t;
}

std::string Format(const std::string& format, int seconds) {
    std::string out = format;
    const size_t at = out.find("{0}");
    // Only the first {0} is replaced, and a format without one comes back unchanged: "Closing in
    // {0}" with 5 gives "Closing in 5".
    if (at != std::string::npos) out.replace(at, 3, std::to_string(seconds));
    return out;
}

}  // namespace

ServiceCardView& ServiceCardView::Create(World& world, const ServiceCard& card, ServiceCardEnded ended,
                                         std::shared_ptr<int> openCount) {
    GameObject& root = world.CreateObject(card.name.empty() ? "ServiceCard" : card.name);
    Canvas* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;

    GameObject& backdrop = Element(world, root, "CardBackdrop", {0, 0}, {0, 0});
    RectTransform& br = EnsureRectTransform(backdrop);
    // Anchors at opposite corners with zero offsets stretch the backdrop over the whole canvas,
    // replacing the zero size it was created with.
    br.SetAnchors({0, 0}, {1, 1});
    br.SetOffsetMin({0, 0});
    br.SetOffsetMax({0, 0});
    backdrop.AddComponent<Image>()->SetColor(kBackdrop);

    const float lines = static_cast<float>(card.lines.size());
    const bool picture = card.picture != nullptr;
    const bool countdown = card.countdownSeconds > 0;
    // Each optional part adds its own share, which has to match the steps y takes below. Two
    // lines, a countdown and buttons without a picture give 90 + 60 + 44 + 90 = 284, which puts
    // the title at y = 96 and the lines at 52 and 22.
    const float height = 90.0f + lines * kLineHeight + (picture ? kPictureSize + 16.0f : 0.0f) +
                         (countdown ? 44.0f : 0.0f) + (card.buttons.empty() ? 0.0f : kButtonHeight + 36.0f);
    GameObject& panel = Element(world, backdrop, "CardPanel", {0, 0}, {kPanelWidth, height});
    panel.AddComponent<Image>()->SetColor(kPanel);

    // Laid out from the top of the panel down.
    float y = height * 0.5f - 46.0f;
    Label(world, panel, "CardTitle", card.title, {0, y}, {kPanelWidth - 40.0f, 40.0f}, 28,
          TextAnchor::MiddleCenter);
    y -= 44.0f;
    if (picture) {
        // y holds the centre of the next element, so it moves to the picture's centre here,
        // leaving 16 units between the title's lower edge and the picture.
        y -= kPictureSize * 0.5f - 8.0f;
        GameObject& pic = Element(world, panel, "CardPicture", {0, y}, {kPictureSize, kPictureSize});
        auto sprite = std::make_shared<Sprite>();
        sprite->name = card.picture->name;
        sprite->texture = card.picture;
        Image* image = pic.AddComponent<Image>();
        image->SetSprite(std::move(sprite));
        image->raycastTarget = false;
        y -= kPictureSize * 0.5f + 16.0f;
    }
    for (size_t i = 0; i < card.lines.size(); ++i) {
        Label(world, panel, "CardLine" + std::to_string(i), card.lines[i], {0, y},
              {kPanelWidth - 60.0f, kLineHeight}, 20, TextAnchor::MiddleCenter);
        y -= kLineHeight;
    }

    ServiceCardView* view = root.AddComponent<ServiceCardView>();
    view->ended_ = std::move(ended);
    view->openCount_ = std::move(openCount);
    // Counted once here and taken back once, in End or OnDestroy, whichever runs first.
    if (view->openCount_) ++*view->openCount_;
    if (countdown) {
        y -= 12.0f;
        view->countdownText_ = &Label(world, panel, "CardCountdown", "", {0, y}, {kPanelWidth - 60.0f, 36.0f},
                                      24, TextAnchor::MiddleCenter);
        view->countdownFormat_ = card.countdownFormat;
        view->remaining_ = card.countdownSeconds;
        view->counting_ = true;
        // Needs the format and the remaining time set above; it fills in the text that was created
        // empty, before the first Update.
        view->ShowCountdown();
    }

    // The buttons in a centred row along the bottom.
    const float count = static_cast<float>(card.buttons.size());
    const float spacing = kButtonWidth + 24.0f;
    const float buttonY = -height * 0.5f + 18.0f + kButtonHeight * 0.5f;
    for (size_t i = 0; i < card.buttons.size(); ++i) {
        const ServiceCardButton& spec = card.buttons[i];
        // Centres the row on x = 0: two buttons sit at -102 and 102, three at -204, 0 and 204.
        const float x = (static_cast<float>(i) - (count - 1.0f) * 0.5f) * spacing;
        GameObject& b = Element(world, panel, spec.name, {x, buttonY}, {kButtonWidth, kButtonHeight});
        b.AddComponent<Image>()->SetColor(kButton);
        Button* button = b.AddComponent<Button>();
        Label(world, b, spec.name + "Text", spec.label, {0, 0}, {kButtonWidth, kButtonHeight}, 22,
              TextAnchor::MiddleCenter)
            .SetColor(kButtonText);
        // The handler reaches the view through a Ref and does nothing if that no longer resolves.
        // The name is copied because `card` is only borrowed for the duration of this call.
        Ref<ServiceCardView> self(view);
        const std::string name = spec.name;
        button->onClick.AddListener(view, [self, name] {
            if (ServiceCardView* v = self.Get()) v->End(name);
        });
    }
    return *view;
}

void ServiceCardView::ShowCountdown() {
    // Rounding up keeps 1 on display until the time has really run out, so 0.2 s left shows 1.
    // Negative time shows 0. shownSeconds_ starts at -1, which makes the first call write the
    // text.
    const int seconds = static_cast<int>(std::ceil(remaining_ > 0 ? remaining_ : 0.0f));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (Text* t = countdownText_.Get()) t->SetText(Format(countdownFormat_, seconds));
}

void ServiceCardView::Update() {
    if (!counting_ || done_) return;
    remaining_ -= world().time().unscaledDeltaTime;
    ShowCountdown();
    if (remaining_ <= 0) End(kCountdownEnded);
}

void ServiceCardView::End(const std::string& how) {
    if (done_) return;
    // Set before Destroy, so the OnDestroy that follows finds the card finished and does not
    // report a second ending.
    done_ = true;
    // Lowered before the handler runs, so a handler that asks for the number of open cards no
    // longer counts this one.
    if (openCount_) --*openCount_;
    world().Destroy(&gameObject());
    // The handler may show the next card at once.
    ServiceCardEnded ended = std::move(ended_);
    if (ended) ended(how);
}

// Covers a card whose object is destroyed without End, for example along with its parent: the
// handler still hears of it, with kCardGone as the reason.
void ServiceCardView::OnDestroy() {
    if (done_) return;
    done_ = true;
    if (openCount_) --*openCount_;
    ServiceCardEnded ended = std::move(ended_);
    if (ended) ended(kCardGone);
}

void CanvasCardPresenter::Show(const ServiceCard& card, ServiceCardEnded ended) {
    ServiceCardView::Create(*world_, card, std::move(ended), openCount_);
}

void InstallCanvasCardPresenter(World& world) {
    PlatformServices::Of(world).SetPresenter(std::make_unique<CanvasCardPresenter>(world));
}

}  // namespace bulwark::ui
