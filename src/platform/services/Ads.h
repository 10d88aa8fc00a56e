#pragma once
// Advertising. The desktop build has no ad network, so the local "house" service shows the game's own
// cards: an interstitial is a full-screen card the player closes; a rewarded video is a card counting
// down with a skip button, and its completion tells whether it was watched to the end.
//
// Consent comes first: no advertisement is shown until the player has answered the consent question
// and the service was initialised. The answer is kept in the preferences ("adsConsent": 1 accepted,
// 0 refused); after a refusal only the cards not marked personal are shown.
//
// Completions arrive on the main thread at a frame tick after the card closed. A completion whose
// screen (the `owner` passed in) is gone by then is dropped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/services/ServiceCard.h"

namespace bulwark {

class World;

struct RewardedResult {
    bool watched = false;  // to the end, not skipped
    std::string network;   // who served it
};

struct HouseAd {
    std::string title;
    std::vector<std::string> lines;
    bool personal = false;  // chosen for this player; shown only with consent
};

struct AdSettings {
    std::vector<HouseAd> ads{{"Advertisement", {}, false}};
    float rewardedSeconds = 5.0f;
    std::string closeLabel = "Close";
    std::string skipLabel = "Skip";
    std::string countdownFormat = "Reward in {0}";
};

class AdsService {
public:
    virtual ~AdsService() = default;
    // Whether the player has answered the consent question (on any earlier run too).
    virtual bool ConsentSet() const;
    virtual bool ConsentGiven() const;
    virtual void SetConsent(bool given);
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;
    // False when nothing can be shown (no consent answer yet, not initialised, another card open).
    virtual bool ShowInterstitial(std::function<void()> closed = {}, Ref<Object> owner = {}) = 0;
    virtual bool ShowRewardedVideo(std::function<void(const RewardedResult&)> done,
                                   Ref<Object> owner = {}) = 0;

    static constexpr const char* kNetworkName = "house";
};

// Shows nothing and reports every rewarded video as `rewardWatched` at the next frame (tests).
class NullAds final : public AdsService {
public:
    explicit NullAds(World& world) : world_(&world) {}
    void Initialize() override { initialized_ = true; }
    bool initialized() const override { return initialized_; }
    bool ShowInterstitial(std::function<void()> closed, Ref<Object> owner) override;
    bool ShowRewardedVideo(std::function<void(const RewardedResult&)> done, Ref<Object> owner) override;
    bool rewardWatched = true;
    int interstitials = 0;
    int rewardedVideos = 0;

private:
    World* world_ = nullptr;
    bool initialized_ = false;
};

class HouseAds final : public AdsService {
public:
    HouseAds(World& world, CardPresenter& presenter) : world_(&world), presenter_(&presenter) {}
    ~HouseAds() override { *alive_ = false; }
    void Initialize() override;
    bool initialized() const override { return initialized_; }
    bool ShowInterstitial(std::function<void()> closed = {}, Ref<Object> owner = {}) override;
    bool ShowRewardedVideo(std::function<void(const RewardedResult&)> done, Ref<Object> owner = {}) override;
    AdSettings& settings() { return settings_; }
    void SetPresenter(CardPresenter& presenter) { presenter_ = &presenter; }
    bool showing() const { return showing_; }

private:
    bool CanShow(const char* what) const;
    // Fills `card` with the next advertisement and shows it; `ended` runs at a frame tick after it
    // closed, unless `owner` was given and is gone.
    bool Show(const char* what, ServiceCard card, Ref<Object> owner,
              std::function<void(const std::string& how)> ended);
    // The next card the player may see, by the consent answer; null when there is none.
    const HouseAd* PickAd();

    World* world_ = nullptr;
    CardPresenter* presenter_ = nullptr;
    // Card endings may come after the service went (the world tearing down): they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    AdSettings settings_;
    bool initialized_ = false;
    bool showing_ = false;
    size_t next_ = 0;
};

}  // namespace bulwark
