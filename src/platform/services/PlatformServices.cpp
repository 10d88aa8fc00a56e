/*
 * Builds a world's service set and keeps the references between its parts valid when one is
 * replaced. The ads and the rate prompt are given the presenter, and the prompt also the link
 * service, so replacing either repoints the local implementations in use.
 */
#include "platform/services/PlatformServices.h"

namespace bulwark {

void NullCardPresenter::Show(const ServiceCard& card, ServiceCardEnded ended) {
    shown.push_back(card);
    // The posted closure holds the callback alone, not this presenter, so the presenter may be
    // replaced before it runs.
    world_->Post([ended = std::move(ended)] {
        if (ended) ended(kCardGone);
    });
}

PlatformServices& PlatformServices::Of(World& world) {
    if (auto* s = world.GetSystem<PlatformServices>()) return *s;
    return world.AddSystem<PlatformServices>(world);
}

PlatformServices::PlatformServices(World& world)
    : world_(world),
      presenter_(std::make_unique<NullCardPresenter>(world)),
      links_(std::make_unique<DesktopLinkOpener>()),
      analytics_(std::make_unique<FileAnalytics>()),
      ads_(std::make_unique<HouseAds>(world, *presenter_)),
      ratePrompt_(std::make_unique<HouseRatePrompt>(*presenter_, *links_)) {}

PlatformServices::~PlatformServices() {
    // Both were handed the presenter, so they go while it still exists.
    ratePrompt_.reset();
    ads_.reset();
}

void PlatformServices::SetLinks(std::unique_ptr<LinkService> s) {
    links_ = std::move(s);
    // The local prompt opens its link through whichever service is in use.
    if (HouseRatePrompt* r = houseRatePrompt()) r->SetLinks(*links_);
}

void PlatformServices::SetPresenter(std::unique_ptr<CardPresenter> p) {
    if (!p) p = std::make_unique<NullCardPresenter>(world_);
    presenter_ = std::move(p);
    if (HouseAds* a = houseAds()) a->SetPresenter(*presenter_);
    if (HouseRatePrompt* r = houseRatePrompt()) r->SetPresenter(*presenter_);
}

}  // namespace bulwark
