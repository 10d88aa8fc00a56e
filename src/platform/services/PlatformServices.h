#pragma once
// The platform services of one world, in one place: analytics, ads, the rate prompt, links and the
// presenter that shows their cards. Each is an interface; the local desktop implementations are made
// on first use and tests put null ones in their place. The game registers its settings (links,
// advertisement cards, the prompt's interval) at boot.

#include <memory>

#include "platform/core/World.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/RatePrompt.h"
#include "platform/services/ServiceCard.h"

namespace bulwark {

class PlatformServices : public WorldSystem {
public:
    static PlatformServices& Of(World& world);
    explicit PlatformServices(World& world);
    ~PlatformServices() override;

    AnalyticsService& analytics() { return *analytics_; }
    AdsService& ads() { return *ads_; }
    RatePromptService& ratePrompt() { return *ratePrompt_; }
    LinkService& links() { return *links_; }
    CardPresenter& presenter() { return *presenter_; }

    // The local implementations, when they are the ones in use (null otherwise).
    HouseAds* houseAds() { return dynamic_cast<HouseAds*>(ads_.get()); }
    HouseRatePrompt* houseRatePrompt() { return dynamic_cast<HouseRatePrompt*>(ratePrompt_.get()); }
    DesktopLinkOpener* desktopLinks() { return dynamic_cast<DesktopLinkOpener*>(links_.get()); }

    void SetAnalytics(std::unique_ptr<AnalyticsService> s) { analytics_ = std::move(s); }
    void SetAds(std::unique_ptr<AdsService> s) { ads_ = std::move(s); }
    void SetRatePrompt(std::unique_ptr<RatePromptService> s) { ratePrompt_ = std::move(s); }
    void SetLinks(std::unique_ptr<LinkService> s);
    // Cards shown from now on go to `p` (the UI installs its canvas presenter at boot). A card's ending
    // must not depend on its presenter still being there.
    void SetPresenter(std::unique_ptr<CardPresenter> p);

private:
    World& world_;
    // The presenter goes last: the services may still end their cards through it.
    std::unique_ptr<CardPresenter> presenter_;
    std::unique_ptr<LinkService> links_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AdsService> ads_;
    std::unique_ptr<RatePromptService> ratePrompt_;
};

}  // namespace bulwark
