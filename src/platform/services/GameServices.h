#pragma once
// Game services with a local profile: sign-in state, the player's name and avatar, a leaderboard of
// high scores and achievements, kept in "game_services.json" in the data folder.
//
//   {
//     "userName": "Pilot",          // the local player's name (default: the login name)
//     "signInFails": false,         // the sign-in is refused (as with no account on the device)
//     "leaderboard": [ {"userName": "Ace", "score": 1200}, ... ],
//     "achievements": ["achievement_upgrader", ...]    // unlocked so far
//   }
//
// The file is created with the defaults on first use. Answers to the asynchronous calls arrive on the
// main thread at a later frame tick (World::Post), never inside the call.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Texture.h"

namespace bulwark {

struct LeaderboardEntry {
    std::string userName;
    int64_t score = 0;
};

// An achievement as the achievements view lists it.
struct AchievementState {
    std::string id;
    std::string title;
    bool unlocked = false;
};

struct GameServicesSettings {
    // Frames between asking for the avatar and its arrival (at least one).
    int avatarDelayFrames = 1;
    // Entries the leaderboard keeps.
    size_t leaderboardSize = 10;
    std::string leaderboardTitle = "Leaderboard";
    std::string achievementsTitle = "Achievements";
    std::string emptyLeaderboardLine = "No scores yet";
    std::string unlockedMark = "[x]";
    std::string lockedMark = "[ ]";
    std::string closeLabel = "Close";
    // The achievements view's titles by id (an id without one shows itself).
    std::map<std::string, std::string> achievementTitles;
};

class GameServices : public WorldSystem {
public:
    explicit GameServices(World& world) : world_(&world) {}
    static GameServices& Of(World& world);

    GameServicesSettings settings;

    // Signs the local player in; `done` receives whether it worked.
    void Authenticate(std::function<void(bool)> done);
    void SignOut();
    bool IsAuthenticated() const { return signedIn_; }
    const std::string& UserName();
    // Sets the profile's name (the settings panel); an empty or overlong name is refused.
    bool SetUserName(const std::string& name);
    // The avatar picture, drawn from the name; `done` receives it `settings.avatarDelayFrames` frames
    // later, unless `owner` was given and is gone by then.
    void LoadUserImage(std::function<void(std::shared_ptr<Texture>)> done, Ref<Object> owner = {});

    // Keeps `score` of the local player when it makes the board.
    void ReportScore(int64_t score);
    // The leaderboard view: a card listing the entries; each call counts one showing.
    void ShowLeaderboardUI();
    int leaderboardShowings() const { return leaderboardShowings_; }
    const std::vector<LeaderboardEntry>& Leaderboard();

    void UnlockAchievement(const std::string& id);
    bool IsAchievementUnlocked(const std::string& id);
    // The achievements view: a card listing `all` with their state from the profile.
    void ShowAchievementsUI(std::vector<AchievementState> all);

    static std::string ProfilePath();
    // The user's login name, "Pilot" when there is none.
    static std::string LoginName();

private:
    const std::string& AchievementTitle(const AchievementState& a) const;
    void LoadProfile();
    void SaveProfile() const;

    World* world_ = nullptr;
    bool loaded_ = false;
    bool signedIn_ = false;
    bool signInFails_ = false;
    std::string userName_;
    std::vector<LeaderboardEntry> leaderboard_;
    std::vector<std::string> achievements_;
    int leaderboardShowings_ = 0;
};

// An identicon of `name`: a 5 x 5 left-right mirrored pattern in a colour of the name, on a light
// ground, `size` pixels square. The same name always draws the same picture.
std::shared_ptr<Texture> DrawIdenticon(const std::string& name, int size = 64);

}  // namespace bulwark
