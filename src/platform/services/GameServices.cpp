/*
 * Keeps a local player profile in memory and writes it to a JSON file when it changes. The public
 * calls that need profile data start with LoadProfile, which reads the file once, so callers need
 * no explicit load. Changes to the name, scores and achievements go through SaveProfile, which
 * rewrites the whole file. Sign-in and avatar results are delivered by world posts, while the
 * leaderboard and achievements views build a card and give it to the platform's presenter. The
 * sign-in state itself is not saved.
 */
#include "platform/services/GameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {
namespace {

constexpr size_t kMaxNameLength = 32;

// 32-bit FNV-1a; the multiplication is meant to wrap, which unsigned arithmetic defines. Empty
// text gives the starting value.
uint32_t Fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : text)
        h = (h ^ ch) * 16777619u;
    return h;
}

// The limit counts bytes, so a UTF-8 name with multi-byte letters fits fewer than 32 characters.
// Bytes below 0x20 are refused; the cast keeps bytes from 0x80 up from comparing as negative where
// char is signed.
bool UsableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Delivers `fn` after `frames` frame ticks.
void PostAfterFrames(World& world, int frames, std::function<void()> fn) {
    if (frames <= 1) {
        world.Post(std::move(fn));
        return;
    }
    World* w = &world;
    // Each step uses up one tick: a count of 3 reposts with 2, then with 1, and that last post
    // carries fn itself.
    world.Post([w, frames, fn = std::move(fn)]() mutable { PostAfterFrames(*w, frames - 1, std::move(fn)); });
}

}  // namespace

GameServices& GameServices::Of(World& world) {
    if (auto* s = world.GetSystem<GameServices>()) return *s;
    return world.AddSystem<GameServices>(world);
}

std::string GameServices::ProfilePath() {
    return DataFolder::Path() + "/game_services.json";
}

std::string GameServices::LoginName() {
    std::string name;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) name = pw->pw_name;
    if (!UsableName(name))
        if (const char* user = std::getenv("USER")) name = user;
    return UsableName(name) ? name : "Pilot";
}

void GameServices::LoadProfile() {
    if (loaded_) return;
    // Set first, so the file is tried once per instance even when it is missing or damaged.
    loaded_ = true;
    userName_ = LoginName();
    std::string text;
    if (!ReadWholeFile(ProfilePath(), text)) {
        SaveProfile();
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // The name from LoginName stays in use, and the damaged file stays on disk until the next save
    // replaces it.
    if (!doc.is_object()) {
        Log::Warning("Game services profile " + ProfilePath() + " is damaged; using a fresh profile");
        return;
    }
    if (auto it = doc.find("userName");
        it != doc.end() && it->is_string() && UsableName(it->get<std::string>()))
        userName_ = it->get<std::string>();
    if (auto it = doc.find("signInFails"); it != doc.end() && it->is_boolean())
        signInFails_ = it->get<bool>();
    if (auto it = doc.find("leaderboard"); it != doc.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            // A missing or mistyped field leaves its default, an empty name or a score of 0, and
            // the entry is still kept.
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
    // Invalid UTF-8, possible in a login name, is replaced because dump would otherwise throw, and
    // it runs outside the try.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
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
        // Set before done runs, so IsAuthenticated already agrees with the result inside it.
        signedIn_ = ok;
        if (done) done(ok);
    });
}

void GameServices::SignOut() {
    signedIn_ = false;
}

const std::string& GameServices::UserName() {
    LoadProfile();
    return userName_;
}

bool GameServices::SetUserName(const std::string& name) {
    LoadProfile();
    if (!UsableName(name)) return false;
    userName_ = name;
    SaveProfile();
    return true;
}

std::shared_ptr<Texture> DrawIdenticon(const std::string& name, int size) {
    auto tex = std::make_shared<Texture>();
    tex->name = "avatar";
    tex->width = tex->height = size;
    tex->rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const uint32_t h = Fnv1a(name);
    const uint32_t bits = Fnv1a(name + "#pattern");
    // The mask 0x9f limits each part to 0-31 or 128-159, so a channel lands in 40-71 or 168-199,
    // always darker than the 240 ground.
    const uint8_t r = static_cast<uint8_t>(40 + (h & 0x9f)), g = static_cast<uint8_t>(40 + ((h >> 8) & 0x9f)),
                  b = static_cast<uint8_t>(40 + ((h >> 16) & 0x9f));
    // One cell per 5th of the picture; the right half mirrors the left pixel for pixel.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // At size 64, x 0-12 is column 0, 13-25 column 1 and 26-31 column 2; x 63 folds back
            // to 0.
            const int col = std::min(2, std::min(x, size - 1 - x) * 5 / size);
            const int cy = std::min(4, y * 5 / size);
            // Five rows of three columns use bits 0 to 14 of the hash.
            const bool on = (bits >> (cy * 3 + col)) & 1u;
            uint8_t* p =
                &tex->rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = on ? r : 240;
            p[1] = on ? g : 240;
            p[2] = on ? b : 240;
            p[3] = 255;
        }
    return tex;
}

void GameServices::LoadUserImage(std::function<void(std::shared_ptr<Texture>)> done, Ref<Object> owner) {
    LoadProfile();
    // Drawn at the call, so a name change before delivery does not alter this picture.
    auto tex = DrawIdenticon(userName_);
    const bool hadOwner = static_cast<bool>(owner);
    PostAfterFrames(*world_, std::max(1, settings.avatarDelayFrames),
                    [tex, owner, hadOwner, done = std::move(done)] {
                        // The screen that asked may have gone while the picture was on its way.
                        if (hadOwner && !owner) return;
                        if (done) done(tex);
                    });
}

void GameServices::ReportScore(int64_t score) {
    LoadProfile();
    // The new entry goes last and the sort is stable, so it ranks below equal scores. On a full
    // board of ten ending in 500, another 500 is cut off again, while 501 pushes the old 500 out.
    leaderboard_.push_back({userName_, score});
    std::stable_sort(leaderboard_.begin(), leaderboard_.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (leaderboard_.size() > settings.leaderboardSize) leaderboard_.resize(settings.leaderboardSize);
    SaveProfile();
}

const std::vector<LeaderboardEntry>& GameServices::Leaderboard() {
    LoadProfile();
    return leaderboard_;
}

void GameServices::ShowLeaderboardUI() {
    LoadProfile();
    ++leaderboardShowings_;
    ServiceCard card;
    card.name = "LeaderboardCard";
    card.title = settings.leaderboardTitle;
    for (size_t i = 0; i < leaderboard_.size() && i < settings.leaderboardSize; ++i)
        card.lines.push_back(std::to_string(i + 1) + ".  " + leaderboard_[i].userName + "  " +
                             std::to_string(leaderboard_[i].score));
    if (card.lines.empty()) card.lines.push_back(settings.emptyLeaderboardLine);
    card.buttons = {{"LeaderboardCloseButton", settings.closeLabel}};
    PlatformServices::Of(*world_).presenter().Show(card, nullptr);
}

void GameServices::UnlockAchievement(const std::string& id) {
    LoadProfile();
    // A repeated unlock returns before the list grows or the file is written.
    if (IsAchievementUnlocked(id)) return;
    achievements_.push_back(id);
    SaveProfile();
}

bool GameServices::IsAchievementUnlocked(const std::string& id) {
    LoadProfile();
    return std::find(achievements_.begin(), achievements_.end(), id) != achievements_.end();
}

// The entry's own title wins, then the settings' title for its id, then the id. The result refers
// into `a` or the settings, so it must not outlive them.
const std::string& GameServices::AchievementTitle(const AchievementState& a) const {
    if (!a.title.empty()) return a.title;
    const auto it = settings.achievementTitles.find(a.id);
    return it != settings.achievementTitles.end() ? it->second : a.id;
}

void GameServices::ShowAchievementsUI(std::vector<AchievementState> all) {
    LoadProfile();
    ServiceCard card;
    card.name = "AchievementsCard";
    card.title = settings.achievementsTitle;
    for (AchievementState& a : all) {
        // The caller's flag is overwritten; the profile decides.
        a.unlocked = IsAchievementUnlocked(a.id);
        card.lines.push_back((a.unlocked ? settings.unlockedMark : settings.lockedMark) + "  " +
                             AchievementTitle(a));
    }
    card.buttons = {{"AchievementsCloseButton", settings.closeLabel}};
    PlatformServices::Of(*world_).presenter().Show(card, nullptr);
}

}  // namespace bulwark
