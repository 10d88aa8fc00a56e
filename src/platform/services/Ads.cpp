/*
 * Turns requests for advertisements into service cards and hands the outcome back through a world
 * post. In the house service both kinds go through Show, which checks consent and state, picks a
 * card, and marks the service busy until the presenter reports how the card ended. The null
 * service skips those checks and posts its answer straight away. Consent lives in the preferences,
 * so the services share one answer.
 */
#include "platform/services/Ads.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

constexpr const char* kConsentKey = "adsConsent";

// Runs `fn` at the next frame tick unless `owner` was given and is gone by then.
void PostGuarded(World& world, Ref<Object> owner, bool hadOwner, std::function<void()> fn) {
    world.Post([owner, hadOwner, fn = std::move(fn)] {
        // A reference that was empty from the start and one whose object has gone both test false
        // here, so hadOwner, taken at request time, tells them apart.
        if (hadOwner && !owner) return;
        if (fn) fn();
    });
}

}  // namespace

bool AdsService::ConsentSet() const {
    // The default -1 stands for unanswered, and so does any stored value other than 0 or 1.
    const int v = Preferences::GetInt(kConsentKey, -1);
    return v == 0 || v == 1;
}

bool AdsService::ConsentGiven() const {
    return Preferences::GetInt(kConsentKey, -1) == 1;
}

void AdsService::SetConsent(bool given) {
    Preferences::SetInt(kConsentKey, given ? 1 : 0);
}

bool NullAds::ShowInterstitial(std::function<void()> closed, Ref<Object> owner) {
    ++interstitials;
    const bool hadOwner = static_cast<bool>(owner);
    PostGuarded(*world_, owner, hadOwner, std::move(closed));
    return true;
}

bool NullAds::ShowRewardedVideo(std::function<void(const RewardedResult&)> done, Ref<Object> owner) {
    ++rewardedVideos;
    const bool hadOwner = static_cast<bool>(owner);
    RewardedResult result{rewardWatched, kNetworkName};
    PostGuarded(*world_, owner, hadOwner, [done = std::move(done), result] {
        if (done) done(result);
    });
    return true;
}

void HouseAds::Initialize() {
    // This return leaves the service uninitialised, so Initialize must be called again once the
    // answer is stored.
    if (!ConsentSet()) {
        Log::Warning("Ads: not initialised before the player answered the consent question");
        return;
    }
    initialized_ = true;
}

bool HouseAds::CanShow(const char* what) const {
    if (!ConsentSet() || !initialized_) {
        Log::Info(std::string("Ads: no ") + what + " before consent is answered and ads are initialised");
        return false;
    }
    if (showing_) {
        Log::Info(std::string("Ads: no ") + what + " while another advertisement is showing");
        return false;
    }
    return true;
}

const HouseAd* HouseAds::PickAd() {
    const bool personalAllowed = ConsentGiven();
    for (size_t tried = 0; tried < settings_.ads.size(); ++tried) {
        const HouseAd& ad = settings_.ads[(next_ + tried) % settings_.ads.size()];
        if (ad.personal && !personalAllowed) continue;
        // With three ads, next_ at 1 and ad 1 personal but not allowed, ad 2 is chosen and next_
        // becomes (1 + 1 + 1) % 3 = 0.
        next_ = (next_ + tried + 1) % settings_.ads.size();
        return &ad;
    }
    return nullptr;
}

bool HouseAds::Show(const char* what, ServiceCard card, Ref<Object> owner,
                    std::function<void(const std::string& how)> ended) {
    if (!CanShow(what)) return false;
    const HouseAd* ad = PickAd();
    if (!ad) return false;
    card.title = ad->title;
    card.lines = ad->lines;
    // Set before the presenter is called, so an ending reported inside that call still leaves it
    // false.
    showing_ = true;
    const bool hadOwner = static_cast<bool>(owner);
    std::weak_ptr<bool> alive = alive_;
    presenter_->Show(
        card, [this, alive, owner, hadOwner, ended = std::move(ended)](const std::string& how) mutable {
            if (alive.expired()) return;
            // Cleared before the completion is posted, so the completion can already ask for
            // another advertisement.
            showing_ = false;
            PostGuarded(*world_, owner, hadOwner, [ended = std::move(ended), how] { ended(how); });
        });
    return true;
}

bool HouseAds::ShowInterstitial(std::function<void()> closed, Ref<Object> owner) {
    ServiceCard card;
    card.name = "AdInterstitial";
    card.buttons = {{"AdCloseButton", settings_.closeLabel}};
    return Show("interstitial", std::move(card), owner, [closed = std::move(closed)](const std::string&) {
        if (closed) closed();
    });
}

bool HouseAds::ShowRewardedVideo(std::function<void(const RewardedResult&)> done, Ref<Object> owner) {
    ServiceCard card;
    card.name = "AdRewarded";
    card.buttons = {{"AdSkipButton", settings_.skipLabel}};
    card.countdownSeconds = settings_.rewardedSeconds;
    card.countdownFormat = settings_.countdownFormat;
    return Show("rewarded video", std::move(card), owner, [done = std::move(done)](const std::string& how) {
        // Any ending other than kCountdownEnded, such as the skip button, counts as not watched.
        if (done) done(RewardedResult{how == kCountdownEnded, kNetworkName});
    });
}

}  // namespace bulwark
