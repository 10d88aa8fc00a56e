// Analytics as the player's machine keeps it: the JSON-lines file, the opt-out, the report.
#include <nlohmann/json.hpp>

#include "ServicesSupport.h"
#include "platform/services/Analytics.h"

namespace bulwark::test {
namespace {

// The clock is fixed so that time stamps can be compared exactly. Lines reads the recorded file
// back as JSON, and Report runs the real report on the same folder, so what the service writes is
// checked both raw and summed up.
class AnalyticsTest : public ServicesWorld {
protected:
    void SetUp() override {
        ServicesWorld::SetUp();
        // 2023-11-14 22:13:20 UTC.
        FileAnalytics::SetClock([] { return int64_t{1700000000}; });
    }
    void TearDown() override {
        // The clock is static, so it would stay fixed for later tests if it were not reset.
        FileAnalytics::SetClock(nullptr);
        ServicesWorld::TearDown();
    }
    // A file that does not exist gives an empty list, because the first getline fails. A line that
    // is not valid JSON makes parse throw, so this helper does not suit a file with a torn line.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(FileAnalytics::FilePath());
        std::string line;
        while (std::getline(in, line))
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Gives the report a temporary file in place of the console and returns its text.
    std::string Report() {
        std::FILE* f = std::tmpfile();
        AppOptions options;
        options.dataDir = folder.string();
        EXPECT_EQ(RunAnalyticsReport(options, f), 0);
        // The report leaves the position at the end, so without the rewind nothing would be read
        // back.
        std::rewind(f);
        std::string text;
        char buf[256];
        // fgets returns at most 255 characters at a time; appending the pieces joins longer lines
        // again.
        while (std::fgets(buf, sizeof(buf), f))
            text += buf;
        std::fclose(f);
        return text;
    }
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesOnceInitialised) {
    AnalyticsService& a = services().analytics();
    a.LogEvent("level_start", {{"ParameterLevelName", "0"}});
    EXPECT_FALSE(std::filesystem::exists(FileAnalytics::FilePath()))
        << "held until the service is initialised";
    // Releases the held event ahead of the later ones, which is why three lines are expected and
    // level_start comes first.
    a.Initialize();
    a.LogProgressionEvent(ProgressionStatus::Start, "0");
    a.LogProgressionEvent(ProgressionStatus::Complete, "0");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Comparing parsed JSON ignores key order and spacing, so the layout of the line may change
    // freely.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"time": "2023-11-14T22:13:20Z", "event": "level_start",
                                                   "parameters": {"ParameterLevelName": "0"}})"));
    EXPECT_EQ(lines[1]["event"], "progression");
    EXPECT_EQ(lines[1]["parameters"], nlohmann::json::parse(R"({"status": "start", "progression": "0"})"));
    EXPECT_EQ(lines[2]["parameters"]["status"], "complete");
}

TEST_F(AnalyticsTest, OptingOutWritesNothingFromThenOn) {
    AnalyticsService& a = services().analytics();
    a.Initialize();
    a.LogEvent("first");
    // Takes effect on the service that is already running, with no new Initialize.
    AnalyticsService::SetOptedOut(true);
    Preferences::Reload();  // the choice survives a restart
    EXPECT_TRUE(AnalyticsService::OptedOut());
    a.LogEvent("second");
    a.LogProgressionEvent(ProgressionStatus::Fail, "2");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["event"], "first");
    AnalyticsService::SetOptedOut(false);
    a.LogEvent("third");
    // The two lines are "first" and "third": events logged while opted out are dropped, not held
    // back for later.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(AnalyticsTest, ReportCountsMissionsStartedWonAndLost) {
    // With nothing recorded the report still returns 0, as Report checks, and says so in words.
    EXPECT_NE(Report().find("No analytics recorded yet"), std::string::npos);
    AnalyticsService& a = services().analytics();
    a.Initialize();
    // Each round logs two events, so five rounds make the 10 in the report. Mission 0 gets four
    // level_start events but counts as started twice, so the figures come from the progression
    // events: two starts, one complete, one fail.
    for (const auto& [status, mission] :
         std::vector<std::pair<ProgressionStatus, std::string>>{{ProgressionStatus::Start, "0"},
                                                                {ProgressionStatus::Fail, "0"},
                                                                {ProgressionStatus::Start, "0"},
                                                                {ProgressionStatus::Complete, "0"},
                                                                {ProgressionStatus::Start, "1"}}) {
        a.LogEvent("level_start", {{"ParameterLevelName", mission}});
        a.LogProgressionEvent(status, mission);
    }
    // A torn last line (a crash mid-write) is skipped, not fatal.
    std::ofstream(FileAnalytics::FilePath(), std::ios::app) << "{\"time\": \"2023";
    const std::string report = Report();
    EXPECT_NE(report.find(": 10 events"), std::string::npos) << report;
    // The torn line is counted here and left out of the 10 events above.
    EXPECT_NE(report.find("1 damaged lines skipped"), std::string::npos) << report;
    EXPECT_NE(report.find("Mission 0: started 2, won 1, lost 1"), std::string::npos) << report;
    EXPECT_NE(report.find("Mission 1: started 1, won 0, lost 0"), std::string::npos) << report;
}

TEST_F(AnalyticsTest, ReportOptionNeedsNoWindow) {
    const char* argv[] = {"bulwark", "--analytics-report", "--data-dir", "/tmp/x"};
    std::string error;
    auto options = ParseAppOptions(4, argv, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->analyticsReport);
    // The arguments name no headless option, so asking for the report has to switch it on.
    EXPECT_TRUE(options->headless);
}

}  // namespace
}  // namespace bulwark::test
