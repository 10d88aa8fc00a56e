#pragma once
// The rate-the-game prompt. The game only asks; the service decides by its own rule whether the
// prompt shows: never on the first day of play, and at most once every `intervalDays` days. The
// prompt's rate button opens the configured store link. Days are calendar days in local time, and the
// days of first play and of the last showing are kept in the preferences.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ServiceCard.h"

namespace bulwark {

class LinkService;

struct RatePromptSettings {
    int intervalDays = 30;
    std::string linkKey = "store";  // the configured link the rate button opens
    std::string title = "Rate the game";
    std::string line = "Would you leave a rating in the store?";
    std::string rateLabel = "Rate";
    std::string laterLabel = "Later";
};

// The rule on its own: `firstDay` and `lastShownDay` are day numbers, -1 for never.
bool RatePromptDue(int64_t today, int64_t firstDay, int64_t lastShownDay, int intervalDays);

class RatePromptService {
public:
    virtual ~RatePromptService() = default;
    // Shows the prompt when the rule allows; true when it did.
    virtual bool RequestPrompt() = 0;
};

class NullRatePrompt final : public RatePromptService {
public:
    bool RequestPrompt() override {
        ++requests;
        return false;
    }
    int requests = 0;
};

class HouseRatePrompt final : public RatePromptService {
public:
    HouseRatePrompt(CardPresenter& presenter, LinkService& links) : presenter_(&presenter), links_(&links) {}
    ~HouseRatePrompt() override { *alive_ = false; }
    bool RequestPrompt() override;
    RatePromptSettings& settings() { return settings_; }
    void SetPresenter(CardPresenter& presenter) { presenter_ = &presenter; }
    void SetLinks(LinkService& links) { links_ = &links; }

    // Today's day number; tests replace the clock (seconds since the epoch). Empty: the system clock.
    static int64_t Today();
    static void SetClock(std::function<int64_t()> clock);

private:
    CardPresenter* presenter_ = nullptr;
    LinkService* links_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    RatePromptSettings settings_;
    bool showing_ = false;
};

}  // namespace bulwark
