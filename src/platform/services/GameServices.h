#pragma once
// Game services with a local profile: sign-in state, the player's name and avatar, a leaderboard and
// achievements, kept in "game_services.json" in the data folder.
//
//   {
//     "userName": "Pilot",          // the local player's name (default "Pilot")
//     "signInFails": false,         // the sign-in is refused (as with no account on the device)
//     "leaderboard": [ {"userName": "Ace", "score": 1200}, ... ],
//     "achievements": ["achievement_upgrader", ...]    // unlocked so far
//   }
//
// The file is created with the defaults on the first sign-in. Answers to the asynchronous calls arrive
// on the main thread at the next frame tick (World::Post).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Texture.h"

namespace bulwark {

struct LeaderboardEntry {
    std::string userName;
    int64_t score = 0;
};

class GameServices : public WorldSystem {
public:
    explicit GameServices(World& world) : world_(&world) {}
    static GameServices& Of(World& world);

    // Signs the local player in; `done` receives whether it worked.
    void Authenticate(std::function<void(bool)> done);
    void SignOut();
    bool IsAuthenticated() const { return signedIn_; }
    const std::string& UserName() const { return userName_; }
    // The avatar picture; arrives one frame after the request, `done` receives it.
    void LoadUserImage(std::function<void(std::shared_ptr<Texture>)> done);

    // The leaderboard view: the game's overlay reads the entries; each call counts one showing.
    void ShowLeaderboardUI();
    int leaderboardShowings() const { return leaderboardShowings_; }
    const std::vector<LeaderboardEntry>& Leaderboard() const { return leaderboard_; }

    void UnlockAchievement(const std::string& id);
    bool IsAchievementUnlocked(const std::string& id) const;

    static std::string ProfilePath();

private:
    void LoadProfile();
    void SaveProfile() const;

    World* world_ = nullptr;
    bool loaded_ = false;
    bool signedIn_ = false;
    bool signInFails_ = false;
    std::string userName_ = "Pilot";
    std::vector<LeaderboardEntry> leaderboard_;
    std::vector<std::string> achievements_;
    int leaderboardShowings_ = 0;
};

}  // namespace bulwark
