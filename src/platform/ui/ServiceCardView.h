#pragma once
// The services' cards on the UI canvas: a full-screen canvas above everything else, a dimmed backdrop
// that takes every pointer (nothing underneath can be pressed while a card is up), a panel with the
// title, the lines, an optional picture, a countdown and a row of buttons named as the card names them.
// The countdown runs on real time, so a card shown during a pause still counts down.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/ServiceCard.h"

namespace bulwark::ui {

class Text;

class ServiceCardView : public Component {
public:
    // Builds the card's object tree in `world` and returns the view on its root.
    static ServiceCardView& Create(World& world, const ServiceCard& card, ServiceCardEnded ended,
                                   std::shared_ptr<int> openCount);

    void Update() override;
    void OnDestroy() override;

    // Ends the card as if the named button was pressed (also what its buttons do).
    void End(const std::string& how);
    float secondsLeft() const { return remaining_; }

    // Canvas sorting order of the cards: above the game's screens, popups and loading screen.
    static constexpr int kSortingOrder = 30000;

private:
    void ShowCountdown();

    ServiceCardEnded ended_;
    std::shared_ptr<int> openCount_;
    Ref<Text> countdownText_;
    std::string countdownFormat_;
    float remaining_ = 0;
    int shownSeconds_ = -1;
    bool counting_ = false;
    bool done_ = false;
};

// Shows the services' cards on the canvas of `world`.
class CanvasCardPresenter final : public CardPresenter {
public:
    explicit CanvasCardPresenter(World& world) : world_(&world) {}
    void Show(const ServiceCard& card, ServiceCardEnded ended) override;
    int openCards() const override { return *openCount_; }

private:
    World* world_ = nullptr;
    std::shared_ptr<int> openCount_ = std::make_shared<int>(0);
};

// Installs the canvas presenter as the one the platform services of `world` show their cards with.
void InstallCanvasCardPresenter(World& world);

}  // namespace bulwark::ui
