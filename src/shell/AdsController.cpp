/*
 * Forwards the game's advertising calls to the world's ads service and keeps no state of its own.
 * Initialisation waits for a consent answer: Start does it when one is already set, GiveConsent
 * does it as soon as one arrives.
 */
#include "shell/AdsController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"

namespace bulwark {

void AdsController::Start() {
    AdsService& ads = PlatformServices::Of(world()).ads();
    if (ads.ConsentSet() && !ads.initialized()) ads.Initialize();
}

void AdsController::GiveConsent(World& world, bool consent) {
    AdsService& ads = PlatformServices::Of(world).ads();
    // The answer goes in first, so the service already has it when it initialises.
    ads.SetConsent(consent);
    ads.Initialize();
}

void AdsController::ShowInterstitial(World& world, Ref<Object> owner) {
    PlatformServices::Of(world).ads().ShowInterstitial(
        [] {
            Log::Info(std::string("Interstitial closed from: ") + AdsService::kNetworkName +
                      " -> Resume Game ");
        },
        owner);
}

bool AdsController::ShowRewardedVideo(World& world, std::function<void(const RewardedResult&)> done,
                                      Ref<Object> owner) {
    return PlatformServices::Of(world).ads().ShowRewardedVideo(std::move(done), owner);
}

}  // namespace bulwark
