#pragma once
// The game's side of advertising: a component on the game controller's object that initialises the
// ads service at its first frame when the player answered the consent question on an earlier run,
// and the calls the screens make. Nothing here waits for an advertisement: the game goes on at once
// and only the rewarded video's completion decides anything.

#include <functional>

#include "platform/core/Component.h"
#include "platform/services/Ads.h"

namespace bulwark {

class AdsController : public Component {
public:
    void Start() override;

    // The consent answer from the title screen: passed to the service, which is then initialised.
    static void GiveConsent(World& world, bool consent);
    // An interstitial; `closed` only logs. The game continues at once.
    static void ShowInterstitial(World& world, Ref<Object> owner = {});
    // A rewarded video; `done` runs on the main thread unless `owner` is gone by then. False when no
    // video could be shown (no consent answer yet, another card open): `done` then never runs.
    static bool ShowRewardedVideo(World& world, std::function<void(const RewardedResult&)> done,
                                  Ref<Object> owner);
};

}  // namespace bulwark
