// The house advertisements: consent first and remembered, cards the player closes or skips, and
// completions that arrive on a later frame and only while their screen is still there.
#include "ServicesSupport.h"
#include "platform/services/Ads.h"

namespace bulwark::test {
namespace {

// The tests share one rhythm: answer consent, call Initialize, request a card, run a frame so it
// is on screen, click, then run another frame so the completion is delivered.
class AdsTest : public ServicesWorld {
protected:
    HouseAds& ads() { return *services().houseAds(); }
};

TEST_F(AdsTest, NothingShowsBeforeConsentIsAnsweredAndTheAnswerIsKept) {
    EXPECT_FALSE(ads().ConsentSet());
    ads().Initialize();
    EXPECT_FALSE(ads().initialized()) << "not initialised without an answer";
    EXPECT_FALSE(ads().ShowInterstitial());
    // A refused request must not complete either, so the callback fails the test if it ever runs.
    EXPECT_FALSE(ads().ShowRewardedVideo([](const RewardedResult&) { FAIL(); }));
    // Gives a card that was wrongly queued the chance to appear before the check.
    Frame(2);
    EXPECT_FALSE(Shows("AdInterstitial"));

    ads().SetConsent(true);
    // Answered once: a restart asks no more.
    Preferences::Reload();
    // A second world has its own services, so the answer can reach it only through the stored
    // preferences. Being initialised is not stored, hence the new Initialize call.
    World second;
    HouseAds& again = *PlatformServices::Of(second).houseAds();
    EXPECT_TRUE(again.ConsentSet());
    EXPECT_TRUE(again.ConsentGiven());
    again.Initialize();
    EXPECT_TRUE(again.initialized());
}

TEST_F(AdsTest, AnInterstitialIsACardThePlayerCloses) {
    ads().SetConsent(true);
    ads().Initialize();
    int closed = 0;
    ASSERT_TRUE(ads().ShowInterstitial([&] { ++closed; }));
    Frame();
    EXPECT_TRUE(Shows("AdInterstitial"));
    EXPECT_FALSE(ads().ShowInterstitial()) << "one advertisement at a time";
    Click("AdCloseButton");
    EXPECT_EQ(closed, 0) << "the completion comes at a frame tick, not inside the click";
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shows("AdInterstitial"));
    // Once the first card is closed and its completion delivered, the next request is accepted
    // again.
    EXPECT_TRUE(ads().ShowInterstitial());
}

TEST_F(AdsTest, RewardedVideoReportsWatchedOrSkipped) {
    ads().SetConsent(true);
    ads().Initialize();
    ads().settings().rewardedSeconds = 2.0f;
    std::vector<RewardedResult> results;
    // Results pile up over both videos, so index 0 is the watched one and index 1 the skipped one.
    auto record = [&](const RewardedResult& r) { results.push_back(r); };

    ASSERT_TRUE(ads().ShowRewardedVideo(record));
    Frame();
    ASSERT_TRUE(Shows("CardCountdown"));
    EXPECT_NE(world->Find("CardCountdown")->GetComponent<ui::Text>()->text().find("2"), std::string::npos);
    // Runs on real time: a paused game still counts down.
    world->time().timeScale = 0;
    // The limit of 3.0 leaves room beyond the 2.0 seconds set above, and the wait ends as soon as
    // a result arrives.
    ASSERT_TRUE(StepUntil(
        *world, [&] { return !results.empty(); }, 3.0f));
    EXPECT_TRUE(results[0].watched);
    EXPECT_EQ(results[0].network, "house");
    EXPECT_FALSE(Shows("AdRewarded"));

    ASSERT_TRUE(ads().ShowRewardedVideo(record));
    Frame();
    Click("AdSkipButton");
    Frame();
    // Exactly two also shows that the first completion was not delivered a second time.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].watched);
}

TEST_F(AdsTest, ACompletionWhoseScreenIsGoneDoesNothing) {
    ads().SetConsent(true);
    ads().Initialize();
    GameObject& screen = world->CreateObject("ResultPopup");
    bool called = false;
    // The second argument ties the completion to the screen object: once that is destroyed, the
    // callback must not run, since what it refers to may be gone too.
    ASSERT_TRUE(ads().ShowRewardedVideo([&](const RewardedResult&) { called = true; }, &screen));
    Frame();
    Click("AdSkipButton");
    // The screen goes in the same frame the card closed, before the completion's frame tick.
    world->DestroyImmediate(&screen);
    Frame(3);
    EXPECT_FALSE(called);

    // A card that vanishes unanswered (its scene went) ends as not watched.
    std::optional<RewardedResult> result;
    // No screen is passed here, so the completion is still due after the card vanishes. The
    // optional tells a callback that never came from one that reported not watched.
    ASSERT_TRUE(ads().ShowRewardedVideo([&](const RewardedResult& r) { result = r; }));
    Frame();
    world->DestroyImmediate(world->Find("AdRewarded"));
    Frame();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->watched);
}

TEST_F(AdsTest, ARefusalShowsOnlyNonPersonalCards) {
    // The flag at the end marks a card as personal; after a refusal such a card must be left out.
    ads().settings().ads = {{"Chosen for you", {}, true}, {"House card", {}, false}};
    ads().SetConsent(false);
    ads().Initialize();
    // Three rounds are more than the two cards, so simple rotation through the full list would
    // bring up the personal one.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ads().ShowInterstitial());
        Frame();
        EXPECT_EQ(world->Find("CardTitle")->GetComponent<ui::Text>()->text(), "House card");
        // The next request follows with no frame between, so the click itself must free the place
        // for another card, although completions wait for the frame tick.
        Click("AdCloseButton");
    }
    // The new answer applies to the running service without another Initialize.
    ads().SetConsent(true);
    std::set<std::string> titles;
    // Two requests must yield two different titles, so the cards have to take turns and not
    // repeat.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ads().ShowInterstitial());
        Frame();
        titles.insert(world->Find("CardTitle")->GetComponent<ui::Text>()->text());
        Click("AdCloseButton");
    }
    EXPECT_EQ(titles, (std::set<std::string>{"Chosen for you", "House card"}));
}

}  // namespace
}  // namespace bulwark::test
