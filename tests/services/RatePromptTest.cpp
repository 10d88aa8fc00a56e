// The rate prompt's own rule: never on the first day of play, then at most once every N days.
#include "ServicesSupport.h"
#include "platform/services/RatePrompt.h"

namespace bulwark::test {
namespace {

TEST(RatePromptRule, FirstDayAndInterval) {
    struct Case {
        int64_t today, firstDay, lastShown;
        int interval;
        bool due;
    } cases[] = {
        {100, 100, -1, 3, false},  // the first day of play
        {101, 100, -1, 3, true},   // the next day, never shown
        {102, 100, 101, 3, false}, {103, 100, 101, 3, false},
        {104, 100, 101, 3, true},  {99, 100, -1, 3, false},  // a clock set back before the first day
        {101, 100, 105, 3, false},                           // ...or before the last showing
        {101, -1, -1, 3, false},                             // no first day recorded
        {102, 100, 101, 0, true},                            // an interval under a day counts as one day
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatePromptDue(c.today, c.firstDay, c.lastShown, c.interval), c.due)
            << c.today << " " << c.firstDay << " " << c.lastShown << " " << c.interval;
}

class RatePromptTest : public ServicesWorld {
protected:
    void SetUp() override {
        ServicesWorld::SetUp();
        HouseRatePrompt::SetClock([this] { return now; });
        LinkSettings links;
        links.links = {{"store", "https://store.example.org/bulwark"}};
        auto null = std::make_unique<NullLinkService>(links);
        opened = &null->opened;
        services().SetLinks(std::move(null));
        services().houseRatePrompt()->settings().intervalDays = 3;
    }
    void TearDown() override {
        HouseRatePrompt::SetClock(nullptr);
        ServicesWorld::TearDown();
    }
    bool Ask() {
        const bool shown = services().ratePrompt().RequestPrompt();
        Frame();
        return shown;
    }
    static constexpr int64_t kDay = 86400;
    // Noon UTC, so the local date moves with whole days in any time zone within 12 hours.
    int64_t now = 1700000000 - 1700000000 % kDay + kDay / 2;
    std::vector<std::string>* opened = nullptr;
};

TEST_F(RatePromptTest, ShownByItsRuleAndOpensTheStoreLink) {
    EXPECT_FALSE(Ask()) << "never on the first day of play";
    now += 3600;
    EXPECT_FALSE(Ask());
    now += kDay;
    ASSERT_TRUE(Ask());
    EXPECT_TRUE(Shows("RatePrompt"));
    Click("RateNowButton");
    EXPECT_FALSE(Shows("RatePrompt"));
    EXPECT_EQ(*opened, std::vector<std::string>{"https://store.example.org/bulwark"});

    // The days are kept across a restart.
    Preferences::Reload();
    now += 2 * kDay;
    EXPECT_FALSE(Ask());
    now += kDay;
    ASSERT_TRUE(Ask());
    Click("RateLaterButton");
    EXPECT_EQ(opened->size(), 1u) << "later opens nothing";
}

}  // namespace
}  // namespace bulwark::test
