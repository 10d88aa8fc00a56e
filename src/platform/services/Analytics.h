#pragma once
// Analytics: named events with string parameters. The desktop build keeps them on the player's own
// machine, appended as JSON lines to "analytics.jsonl" in the data folder:
//
//   {"time":"2026-12-24T23:50:01Z","event":"level_start","parameters":{"ParameterLevelName":"0"}}
//
// A player who opts out (the preference "analyticsOptOut" = 1) has nothing written. Events sent before
// Initialize() wait in memory (the first thousand) and are written when it runs, as an outside
// service would hold them.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bulwark {

using AnalyticsParameters = std::map<std::string, std::string>;

enum class ProgressionStatus { Start, Complete, Fail };
// "start", "complete", "fail": the status as written in the file.
const char* ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;
    virtual void LogEvent(const std::string& event, const AnalyticsParameters& parameters = {}) = 0;
    // A progression event "progression" with the parameters "status" and "progression" (its name).
    void LogProgressionEvent(ProgressionStatus status, const std::string& name);

    // The player's choice, kept in the preferences.
    static bool OptedOut();
    static void SetOptedOut(bool optOut);
};

// Drops every event (tests, and builds without analytics).
class NullAnalytics final : public AnalyticsService {
public:
    void Initialize() override { initialized_ = true; }
    bool initialized() const override { return initialized_; }
    void LogEvent(const std::string&, const AnalyticsParameters&) override {}

private:
    bool initialized_ = false;
};

// The JSON-lines file in the data folder.
class FileAnalytics final : public AnalyticsService {
public:
    void Initialize() override;
    bool initialized() const override { return initialized_; }
    void LogEvent(const std::string& event, const AnalyticsParameters& parameters = {}) override;

    static std::string FilePath();
    // Seconds since the epoch (UTC); tests replace it. Empty: the system clock.
    static void SetClock(std::function<int64_t()> clock);

private:
    void Append(const std::string& line) const;

    bool initialized_ = false;
    std::vector<std::string> waiting_;
};

// What a file of events says about progressions, by progression name in the order first seen.
struct ProgressionTally {
    std::string name;
    int started = 0;
    int completed = 0;
    int failed = 0;
};
struct AnalyticsSummary {
    int events = 0;
    int unreadableLines = 0;
    std::vector<ProgressionTally> progressions;
};
// Reads a JSON-lines file; false when it cannot be opened. Damaged lines are counted, not fatal.
bool SummariseAnalytics(const std::string& path, AnalyticsSummary& out);

}  // namespace bulwark
