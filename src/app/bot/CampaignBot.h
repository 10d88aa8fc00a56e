#pragma once
// The autoplay bot over the whole game (--autoplay): from the title screen it presses PLAY, plays each
// mission with an AutoplayBot fed by the mission's objectives, reads the result popup and goes back to
// the menus, spends what the mission brought as a player would (builds and equips the next suit,
// upgrades the suit's armour, weapons and special, upgrades or buys shoulder weapons), and starts the
// next mission from the map. Everything it does goes through the input a player has: keys, the touch
// pad and clicks on buttons by name. A lost mission is played again, up to the tuning's attempts.
//
// It prints one line per mission played and a summary at the end.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/bot/SenseCache.h"
#include "content/BotDef.h"
#include "platform/core/Object.h"

namespace bulwark {

class AutoplayBot;
class LevelController;
class World;

class CampaignBot {
public:
    struct MissionResult {
        int mission = 0;  // from 1
        std::string name;
        int attempt = 1;
        bool won = false;
        bool gaveUp = false;  // the mission took longer than the tuning allows
        double seconds = 0;   // game time from the drop to the outcome
        int kills = 0;
        float life = 0;
        float maxLife = 0;
        float experience = 0;
        int level = 1;  // the suit's level
        int suit = 0;
    };

    // Plays missions `from` to `to` (from 1; `to` 0: to the last mission), lines to `out`.
    CampaignBot(const BotTuning& tuning, uint64_t seed, int from, int to, std::FILE* out);
    ~CampaignBot();
    CampaignBot(const CampaignBot&) = delete;
    CampaignBot& operator=(const CampaignBot&) = delete;

    // Before each world step of `frameTime` seconds.
    void Tick(World& world, float frameTime);
    // After each mission line, a line with the sizes of the mission's pools (for the soak).
    bool reportPools = false;
    bool finished() const { return phase_ == Phase::Done; }
    const std::vector<MissionResult>& results() const { return results_; }
    // Every mission of the range was won.
    bool allWon() const;
    // Why the run stopped early (empty when it ran its range).
    const std::string& stopped() const { return stopped_; }
    void PrintSummary() const;
    // One line on where the bot stands (scene, phase, the mission bot's activity and objective step).
    std::string Status(World& world) const;

private:
    enum class Phase { Start, Menus, Mission, Result, Done };
    enum class Mode { Once, WhileLit, Required };
    struct MenuStep {
        MenuStep(std::vector<std::string> names, Mode how, std::string screen = {})
            : buttons(std::move(names)), mode(how), opens(std::move(screen)) {}
        std::vector<std::string> buttons;
        Mode mode = Mode::Once;
        // Required: the screen element a click brings up; until it shows the click is made again.
        std::string opens;
    };

    void InMenus(World& world);
    void InMission(World& world, float frameTime);
    void PlanMenus(World& world);
    bool Click(World& world, const std::string& name);
    bool ClickFirstLit(World& world, const std::vector<std::string>& names);
    void Record(World& world, LevelController& level, bool gaveUp);
    void Stop(const std::string& why);
    int targetMission() const { return current_; }

    BotTuning tuning_;
    uint64_t seed_ = 0;
    int from_ = 1;
    int to_ = 0;
    std::FILE* out_ = nullptr;

    Phase phase_ = Phase::Start;
    double clock_ = 0;
    double nextClick_ = 0;
    double sceneSince_ = 0;
    std::string scene_;
    int current_ = 1;  // the mission being played or started, from 1
    int attempt_ = 1;
    std::vector<MenuStep> plan_;
    size_t planStep_ = 0;
    int stepClicks_ = 0;
    double requiredSince_ = -1;

    std::unique_ptr<AutoplayBot> bot_;
    SenseCache senses_;
    Ref<LevelController> level_;
    double missionStart_ = 0;
    float maxLife_ = 0;
    bool recorded_ = false;
    bool leaving_ = false;
    std::vector<MissionResult> results_;
    std::string stopped_;
};

}  // namespace bulwark
