#include "platform/services/GameServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {

GameServices& GameServices::Of(World& world) {
    if (auto* s = world.GetSystem<GameServices>()) return *s;
    return world.AddSystem<GameServices>(world);
}

std::string GameServices::ProfilePath() {
    return DataFolder::Path() + "/game_services.json";
}

void GameServices::LoadProfile() {
    if (loaded_) return;
    loaded_ = true;
    std::string text;
    if (!ReadWholeFile(ProfilePath(), text)) {
        SaveProfile();
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning("Game services profile " + ProfilePath() + " is damaged; using a fresh profile");
        return;
    }
    if (auto it = doc.find("userName");
        it != doc.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        userName_ = it->get<std::string>();
    if (auto it = doc.find("signInFails"); it != doc.end() && it->is_boolean())
        signInFails_ = it->get<bool>();
    if (auto it = doc.find("leaderboard"); it != doc.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            LeaderboardEntry entry;
            if (auto n = e.find("userName"); n != e.end() && n->is_string())
                entry.userName = n->get<std::string>();
            if (auto s = e.find("score"); s != e.end() && s->is_number_integer())
                entry.score = s->get<int64_t>();
            leaderboard_.push_back(std::move(entry));
        }
        std::stable_sort(
            leaderboard_.begin(), leaderboard_.end(),
            [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    }
    if (auto it = doc.find("achievements"); it != doc.end() && it->is_array())
        for (const auto& a : *it)
            if (a.is_string()) achievements_.push_back(a.get<std::string>());
}

void GameServices::SaveProfile() const {
    nlohmann::json board = nlohmann::json::array();
    for (const auto& e : leaderboard_)
        board.push_back({{"userName", e.userName}, {"score", e.score}});
    nlohmann::json doc = {{"userName", userName_},
                          {"signInFails", signInFails_},
                          {"leaderboard", board},
                          {"achievements", achievements_}};
    std::string text = doc.dump(2);
    try {
        WriteFileAtomically(ProfilePath(), text.data(), text.size());
    } catch (const std::exception& e) {
        Log::Error(std::string("Game services profile could not be written: ") + e.what());
    }
}

void GameServices::Authenticate(std::function<void(bool)> done) {
    LoadProfile();
    bool ok = !signInFails_;
    world_->Post([this, ok, done = std::move(done)] {
        signedIn_ = ok;
        if (done) done(ok);
    });
}

void GameServices::SignOut() {
    signedIn_ = false;
}

void GameServices::LoadUserImage(std::function<void(std::shared_ptr<Texture>)> done) {
    LoadProfile();
    // A round badge in a colour of the player's name.
    auto tex = std::make_shared<Texture>();
    tex->name = "avatar";
    tex->width = tex->height = 64;
    tex->rgba.assign(64 * 64 * 4, 0);
    uint32_t h = 2166136261u;
    for (unsigned char ch : userName_)
        h = (h ^ ch) * 16777619u;
    const uint8_t r = static_cast<uint8_t>(64 + (h & 0x7f)), g = static_cast<uint8_t>(64 + ((h >> 8) & 0x7f)),
                  b = static_cast<uint8_t>(64 + ((h >> 16) & 0x7f));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            if (dx * dx + dy * dy > 32.0f * 32.0f) continue;
            uint8_t* p = &tex->rgba[static_cast<size_t>((y * 64 + x) * 4)];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    world_->Post([tex, done = std::move(done)] {
        if (done) done(tex);
    });
}

void GameServices::ShowLeaderboardUI() {
    LoadProfile();
    ++leaderboardShowings_;
}

void GameServices::UnlockAchievement(const std::string& id) {
    LoadProfile();
    if (IsAchievementUnlocked(id)) return;
    achievements_.push_back(id);
    SaveProfile();
}

bool GameServices::IsAchievementUnlocked(const std::string& id) const {
    return std::find(achievements_.begin(), achievements_.end(), id) != achievements_.end();
}

}  // namespace bulwark
