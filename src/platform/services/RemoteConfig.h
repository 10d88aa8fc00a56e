#pragma once
// The remote-configuration service, as a local service: the file "remote_config.json" in the data folder
// plays the server. The game registers defaults, fetches (with a cache expiration), activates the
// fetched values and reads them as 64-bit integers; it also asks for the outcome of the last fetch.
//
// Every asynchronous call reports on the main thread at the next frame tick of the world the service
// belongs to (World::Post), never inside the call itself.
//
// The "server" file (every field optional):
//
//   {
//     "dependencyStatus": 0,        // what the dependency check reports; 0 = available, anything else
//                                   // is an unresolved status and the services stay unusable
//     "values": {                   // the configuration on the server: integers, floats (truncated),
//       "player_life": 2,           // booleans (0 / 1) or strings holding an integer
//       "enemy_life": 3
//     },
//     "cancel": false,              // the request is cancelled; the last-fetch status stays as it was
//                                   // (pending when no fetch has ended yet)
//     "error": false,               // the request fails as a network error would (failure, reason error)
//     "throttledUntil": 0           // seconds since the epoch (UTC); while that time lies ahead the
//                                   // request fails as throttled (failure, reason throttled)
//   }
//
// A missing, unreadable or malformed file makes a fetch that has to reach the server fail as a network
// failure would (failure, reason error). A fetch within the cache expiration of the last successful one
// is answered from the cache without reading the file.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/World.h"

namespace bulwark {

enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
std::string DependencyStatusName(DependencyStatus status);

enum class LastFetchStatus : int { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason : int { Invalid = 0, Throttled = 1, Error = 2 };

// How an asynchronous request ended.
struct FetchTask {
    bool isCanceled = false;
    bool isFaulted = false;
    bool isCompleted = false;  // ended (in any of the three ways)
    std::string error;         // why it faulted
};

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t throttledEndTime = 0;  // seconds since the epoch
    int64_t fetchTime = 0;         // seconds since the epoch of the last successful fetch; 0: never
};

// The services' application instance handed out once the dependency check reports available.
struct RemoteApp {
    std::string name = "[DEFAULT]";
};

class RemoteConfig : public WorldSystem {
public:
    explicit RemoteConfig(World& world) : world_(&world) {}
    static RemoteConfig& Of(World& world);

    // Checks the service's dependencies; `done` receives the status at the next frame tick.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The default application instance; null until a dependency check has reported available.
    RemoteApp* DefaultApp();

    void SetDefaults(const std::map<std::string, int64_t>& defaults);
    // Fetches the server's values into the fetched set (not yet active). A cache expiration of 0 always
    // goes to the server. `done` runs at the next frame tick.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchTask&)> done);
    // Makes the fetched values the active ones. False when nothing new was fetched.
    bool ActivateFetched();
    const ConfigInfo& Info() const { return info_; }
    // The active value, else the default, else 0.
    int64_t GetLong(std::string_view key) const;

    // Path of the "server" file.
    static std::string ServerFilePath();
    // Clock in seconds since the epoch; tests replace it. Empty: the system clock.
    static void SetClock(std::function<int64_t()> clock);
    static int64_t Now();
    // "yyyy-MM-dd HH:mm:ss" in UTC.
    static std::string FormatTime(int64_t secondsSinceEpoch);

private:
    FetchTask FetchNow(double cacheExpirationSeconds);

    World* world_ = nullptr;
    RemoteApp app_;
    bool appReady_ = false;
    std::map<std::string, int64_t, std::less<>> defaults_;
    std::map<std::string, int64_t, std::less<>> fetched_;
    std::map<std::string, int64_t, std::less<>> active_;
    bool fetchedPending_ = false;  // fetched values not yet activated
    ConfigInfo info_;
};

}  // namespace bulwark
