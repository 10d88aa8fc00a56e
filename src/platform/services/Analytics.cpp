/*
 * Records events as JSON lines and tallies progressions from such a file. LogEvent builds the
 * finished line with its time, then either holds it in memory or passes it to Append, depending on
 * whether Initialize has run; Initialize sends the held lines through the same Append. The opt-out
 * is checked both when an event is logged and when it is written. SummariseAnalytics works from
 * the file alone and needs no service.
 */
#include "platform/services/Analytics.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

constexpr const char* kOptOutKey = "analyticsOptOut";
constexpr size_t kMaxWaitingEvents = 1000;
std::function<int64_t()> gClock;

int64_t Now() {
    return gClock ? gClock() : static_cast<int64_t>(std::time(nullptr));
}

// UTC time in ISO 8601 form: 0 gives 1970-01-01T00:00:00Z, whose 20 characters fit the buffer.
std::string IsoTime(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32] = {};
    std::strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "start";
}

void AnalyticsService::LogProgressionEvent(ProgressionStatus status, const std::string& name) {
    LogEvent("progression", {{"status", ProgressionStatusName(status)}, {"progression", name}});
}

bool AnalyticsService::OptedOut() {
    return Preferences::GetInt(kOptOutKey, 0) != 0;
}

void AnalyticsService::SetOptedOut(bool optOut) {
    Preferences::SetInt(kOptOutKey, optOut ? 1 : 0);
}

std::string FileAnalytics::FilePath() {
    return DataFolder::Path() + "/analytics.jsonl";
}

void FileAnalytics::SetClock(std::function<int64_t()> clock) {
    gClock = std::move(clock);
}

void FileAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // Lines keep the time at which they were logged. If the player has opted out since, Append
    // drops them and the clear below forgets them.
    for (const std::string& line : waiting_)
        Append(line);
    waiting_.clear();
}

void FileAnalytics::LogEvent(const std::string& event, const AnalyticsParameters& parameters) {
    // The choice is read at each event so opting out takes effect at once, queued events included.
    if (OptedOut()) return;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [k, v] : parameters)
        params[k] = v;
    // JSON escapes line breaks inside strings and the dump uses no indent, so an event stays on
    // one line whatever its parameters contain.
    nlohmann::json line = {{"time", IsoTime(Now())}, {"event", event}, {"parameters", params}};
    // Invalid UTF-8 in a parameter is replaced rather than thrown on.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!initialized_) {
        // A service never initialised must not grow without bound.
        if (waiting_.size() < kMaxWaitingEvents) waiting_.push_back(std::move(text));
        return;
    }
    Append(text);
}

void FileAnalytics::Append(const std::string& line) const {
    if (OptedOut()) return;
    const std::string path = FilePath();
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        Log::Warning("Analytics: cannot append to " + path);
        return;
    }
    // One write per line, so a crash leaves at most a torn last line (the summary skips it).
    const std::string withNewline = line + "\n";
    const bool ok = std::fwrite(withNewline.data(), 1, withNewline.size(), f) == withNewline.size();
    // Buffered data may fail to reach the file until it is closed, so the close result counts too.
    // The close comes first in the test so that it also happens after a short write.
    if (std::fclose(f) != 0 || !ok) Log::Warning("Analytics: could not write " + path);
}

bool SummariseAnalytics(const std::string& path, AnalyticsSummary& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reset only after a successful open, so a false return leaves the caller's summary as it was.
    out = AnalyticsSummary{};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // Parsing without exceptions yields a discarded value for bad text, which then fails the
        // object test.
        auto doc = nlohmann::json::parse(line, nullptr, false);
        const auto event = doc.is_object() ? doc.find("event") : doc.end();
        if (!doc.is_object() || event == doc.end() || !event->is_string()) {
            ++out.unreadableLines;
            continue;
        }
        // Counts each event with a string name, including progressions whose parameters turn out
        // unusable below.
        ++out.events;
        if (event->get_ref<const std::string&>() != "progression") continue;
        const auto params = doc.find("parameters");
        if (params == doc.end() || !params->is_object()) continue;
        const auto status = params->find("status");
        const auto name = params->find("progression");
        if (status == params->end() || name == params->end() || !status->is_string() || !name->is_string())
            continue;
        ProgressionTally* tally = nullptr;
        for (ProgressionTally& t : out.progressions)
            if (t.name == name->get_ref<const std::string&>()) tally = &t;
        if (!tally) {
            out.progressions.push_back(ProgressionTally{name->get<std::string>(), 0, 0, 0});
            // Taken after push_back, which may move the elements.
            tally = &out.progressions.back();
        }
        // An unknown status adds to no count, though its progression is already listed.
        const std::string& s = status->get_ref<const std::string&>();
        if (s == "start")
            ++tally->started;
        else if (s == "complete")
            ++tally->completed;
        else if (s == "fail")
            ++tally->failed;
    }
    return true;
}

}  // namespace bulwark
