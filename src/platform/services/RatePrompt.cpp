/*
 * Decides whether the rating card is due, shows it through the presenter and opens the configured
 * link if the rate button ended it. The days of the first request and the last showing persist in
 * the preferences, while showing_ blocks a second card until the first has ended.
 */
#include "platform/services/RatePrompt.h"

#include <ctime>

#include "platform/core/Log.h"
#include "platform/services/LinkOpener.h"
#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

constexpr const char* kFirstDayKey = "ratePromptFirstDay";
constexpr const char* kLastShownKey = "ratePromptLastShownDay";
std::function<int64_t()> gClock;

}  // namespace

// With a last showing on day 100 and an interval of 30, day 129 is refused and day 130 is due. An
// interval below 1 counts as 1.
bool RatePromptDue(int64_t today, int64_t firstDay, int64_t lastShownDay, int intervalDays) {
    if (firstDay < 0 || today <= firstDay) return false;
    if (lastShownDay < 0) return true;
    // A clock set back reads as "not yet".
    return today - lastShownDay >= static_cast<int64_t>(intervalDays < 1 ? 1 : intervalDays);
}

// timegm reads the local fields as if they were UTC, so the day turns at local midnight: at UTC+2,
// 23:30 UTC on day 0 is 01:30 on day 1, giving 91800 / 86400 = 1.
int64_t HouseRatePrompt::Today() {
    const std::time_t now = gClock ? static_cast<std::time_t>(gClock()) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days since the epoch of the local calendar date.
    return static_cast<int64_t>(timegm(&local)) / 86400;
}

void HouseRatePrompt::SetClock(std::function<int64_t()> clock) {
    gClock = std::move(clock);
}

bool HouseRatePrompt::RequestPrompt() {
    const int64_t today = Today();
    // The preferences hold ints; a day number fits one for millions of years.
    if (!Preferences::HasKey(kFirstDayKey)) Preferences::SetInt(kFirstDayKey, static_cast<int>(today));
    const int64_t firstDay = Preferences::GetInt(kFirstDayKey, -1);
    const int64_t lastShown = Preferences::GetInt(kLastShownKey, -1);
    if (showing_ || !RatePromptDue(today, firstDay, lastShown, settings_.intervalDays)) return false;
    Preferences::SetInt(kLastShownKey, static_cast<int>(today));
    ServiceCard card;
    card.name = "RatePrompt";
    card.title = settings_.title;
    card.lines = {settings_.line};
    card.buttons = {{"RateNowButton", settings_.rateLabel}, {"RateLaterButton", settings_.laterLabel}};
    showing_ = true;
    std::weak_ptr<bool> alive = alive_;
    presenter_->Show(card, [this, alive](const std::string& how) {
        // The card can outlive this prompt; once the prompt is destroyed the token has expired and
        // `this` must not be touched.
        if (alive.expired()) return;
        showing_ = false;
        if (how == "RateNowButton") links_->OpenLink(settings_.linkKey);
    });
    Log::Info("Rate prompt shown");
    return true;
}

}  // namespace bulwark
