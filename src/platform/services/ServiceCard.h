#pragma once
// A card a service puts in front of the game (an advertisement, the rate prompt, the leaderboard): a
// title, lines of text, an optional picture, buttons by object name and an optional countdown. The
// services describe cards; a presenter shows them (the UI canvas in the game, nothing in tests).
//
// Every card ends exactly once, on the main thread, with the name of the button that closed it,
// kCountdownEnded when its countdown ran out, or kCardGone when it vanished unanswered (its scene
// unloaded, the world ended).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace bulwark {

struct ServiceCardButton {
    std::string name;   // the button's object name ("AdCloseButton")
    std::string label;  // its text
};

struct ServiceCard {
    std::string name;  // the card's object name
    std::string title;
    std::vector<std::string> lines;
    std::shared_ptr<Texture> picture;
    std::vector<ServiceCardButton> buttons;
    // Seconds of real time shown counting down (0: no countdown); `countdownFormat` holds "{0}" for
    // the whole seconds left.
    float countdownSeconds = 0;
    std::string countdownFormat = "{0}";
};

inline constexpr const char* kCountdownEnded = "countdown";
inline constexpr const char* kCardGone = "gone";

using ServiceCardEnded = std::function<void(const std::string& how)>;

class CardPresenter {
public:
    virtual ~CardPresenter() = default;
    virtual void Show(const ServiceCard& card, ServiceCardEnded ended) = 0;
    // Cards on screen now.
    virtual int openCards() const = 0;
};

// Shows nothing: every card ends as gone at the next frame (headless runs without a canvas).
class NullCardPresenter final : public CardPresenter {
public:
    explicit NullCardPresenter(class World& world) : world_(&world) {}
    void Show(const ServiceCard& card, ServiceCardEnded ended) override;
    int openCards() const override { return 0; }
    std::vector<ServiceCard> shown;

private:
    World* world_ = nullptr;
};

}  // namespace bulwark
