/*
 * Answers remote-configuration calls from a local JSON file. A fetch fills fetched_,
 * ActivateFetched copies that to active_, and GetLong reads active_ before defaults_, so new
 * values stay invisible until activated. The asynchronous calls do their work at once and post
 * only the callback, so Info and DefaultApp can reflect the result before the callback runs.
 */
#include "platform/services/RemoteConfig.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"

namespace bulwark {
namespace {
std::function<int64_t()>& ClockFn() {
    static std::function<int64_t()> clock;
    return clock;
}

// Reads a server value as a 64-bit integer; false for values that are no number.
bool ToLong(const nlohmann::json& v, int64_t& out) {
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 9.2e18 lies just below 2^63 (about 9.223e18), so the cast cannot overflow. It truncates
        // towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        try {
            size_t used = 0;
            long long parsed = std::stoll(s, &used);
            // stoll stops at the first character it cannot use: for "12abc" used is 2 of 5, so the
            // value is refused. Empty or out-of-range text throws, which the catch also turns into
            // false.
            if (used != s.size()) return false;
            out = parsed;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}
}  // namespace

std::string DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached for a number outside the enum, which the dependency check can pass on from the file:
    // 42 gives "42".
    return std::to_string(static_cast<int>(status));
}

RemoteConfig& RemoteConfig::Of(World& world) {
    if (auto* s = world.GetSystem<RemoteConfig>()) return *s;
    return world.AddSystem<RemoteConfig>(world);
}

std::string RemoteConfig::ServerFilePath() {
    return DataFolder::Path() + "/remote_config.json";
}

void RemoteConfig::SetClock(std::function<int64_t()> clock) {
    ClockFn() = std::move(clock);
}

int64_t RemoteConfig::Now() {
    if (ClockFn()) return ClockFn()();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string RemoteConfig::FormatTime(int64_t secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The check itself is local: the "server" file may declare a status; without one the services are
    // installed and usable.
    DependencyStatus status = DependencyStatus::Available;
    std::string text;
    if (ReadWholeFile(ServerFilePath(), text)) {
        // Parsing without exceptions yields a discarded value for bad JSON. That is no object, so
        // a malformed file leaves the status Available, as a missing one does.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("dependencyStatus") &&
            doc["dependencyStatus"].is_number_integer()) {
            int v = doc["dependencyStatus"].get<int>();
            status = static_cast<DependencyStatus>(v);
        }
    }
    // Stays set even if a later check reports another status.
    if (status == DependencyStatus::Available) appReady_ = true;
    world_->Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

RemoteApp* RemoteConfig::DefaultApp() {
    return appReady_ ? &app_ : nullptr;
}

// Merges into the earlier defaults: a repeated key takes the new value, the others stay.
void RemoteConfig::SetDefaults(const std::map<std::string, int64_t>& defaults) {
    for (const auto& [k, v] : defaults)
        defaults_[k] = v;
}

FetchTask RemoteConfig::FetchNow(double cacheExpirationSeconds) {
    FetchTask task;
    task.isCompleted = true;
    // After a success at 1000, an expiration of 60 still uses the cache at 1059 and goes to the
    // file at 1060.
    const int64_t now = Now();
    // Within the cache expiration the last successful fetch answers.
    if (cacheExpirationSeconds > 0 && info_.fetchTime > 0 &&
        static_cast<double>(now - info_.fetchTime) < cacheExpirationSeconds) {
        // The status returns to Success even after a failed fetch in between, but fetchedPending_
        // is not set, so values already activated do not count as new.
        info_.lastFetchStatus = LastFetchStatus::Success;
        return task;
    }
    // A failure leaves fetched_, fetchedPending_ and fetchTime alone, so values from an earlier
    // fetch can still be activated and the cache age still counts from it.
    auto fail = [&](FetchFailureReason reason, std::string why) {
        task.isFaulted = true;
        task.error = std::move(why);
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
        return task;
    };
    std::string text;
    if (!ReadWholeFile(ServerFilePath(), text)) return fail(FetchFailureReason::Error, "server unreachable");
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return fail(FetchFailureReason::Error, "malformed server answer");
    auto flag = [&doc](const char* key) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_boolean() && it->get<bool>();
    };
    // Tested before throttling and errors, so a cancel wins over both.
    if (flag("cancel")) {
        task.isCanceled = true;
        return task;
    }
    if (doc.contains("throttledUntil") && doc["throttledUntil"].is_number()) {
        int64_t until = 0;
        ToLong(doc["throttledUntil"], until);
        if (until > now) {
            info_.throttledEndTime = until;
            return fail(FetchFailureReason::Throttled, "fetch throttled");
        }
    }
    if (flag("error")) return fail(FetchFailureReason::Error, "server error");
    // Cleared only once the request can no longer fail. A key the server dropped falls back to its
    // default after activation, and a value that cannot be converted is skipped without failing
    // the fetch.
    fetched_.clear();
    if (doc.contains("values") && doc["values"].is_object()) {
        for (auto& [k, v] : doc["values"].items()) {
            int64_t n = 0;
            if (ToLong(v, n)) fetched_[k] = n;
        }
    }
    fetchedPending_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = now;
    return task;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchTask&)> done) {
    FetchTask task = FetchNow(cacheExpirationSeconds);
    world_->Post([done = std::move(done), task] {
        if (done) done(task);
    });
}

bool RemoteConfig::ActivateFetched() {
    if (!fetchedPending_) return false;
    active_ = fetched_;
    fetchedPending_ = false;
    return true;
}

int64_t RemoteConfig::GetLong(std::string_view key) const {
    // Presence decides, not the value: an active 0 wins over a default of 5. The maps' std::less<>
    // lets find take the string_view without building a string.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0;
}

}  // namespace bulwark
