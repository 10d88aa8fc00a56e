/*
 * Plays the game from the menus through a range of missions by pressing named buttons and handing
 * each mission to an AutoplayBot. Tick is the entry point: it adds up game time in clock_ and
 * picks InMission or InMenus by the active scene's name. The phase runs from Start to Menus,
 * Mission and Result, then back to Menus for a retry or the next mission, until it reaches Done.
 * PlanMenus lays out a list of button steps that InMenus works off over many Ticks, with
 * nextClick_ as the shared wait between presses. InMission spots a new LevelController, runs the
 * bot, records the result once and moves current_ and attempt_ on, which the next plan is built
 * from.
 */
#include "app/bot/CampaignBot.h"

#include <algorithm>

#include "app/bot/AutoplayBot.h"
#include "app/bot/BotSenses.h"
#include "app/bot/MissionObjectives.h"
#include "content/HudDef.h"
#include "mission/LevelController.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

namespace {

// Both names are compared with the world's active scene name, so they must match it exactly. In a
// scene with neither name, Tick presses nothing.
constexpr const char* kMenuScene = "1_MainMenu";
constexpr const char* kMissionScene = "Stage1";

// Cards and prompts a player closes on sight, whatever screen is up.
const std::vector<std::string> kDismiss = {"AcceptConsentButton_TitleScreen", "StorageNoticeClose",
                                           "AdCloseButton", "AdSkipButton", "RateLaterButton"};
// Looked for only inside a mission, ahead of the kDismiss names.
const std::vector<std::string> kTutorial = {"NextButton_Tutorial", "CloseButton_Tutorial"};

// Null until the game controller and its status exist, so callers test the result before reading
// the save.
const GameSaves* Saves() {
    GameController* gc = GameController::current.Get();
    return gc && gc->GetGameStatus() ? &gc->GetGameStatus()->gameSaves : nullptr;
}

// The save's per-suit lists are read through this, since a list may be shorter than the suit
// number asks for. The negative test comes before the cast to size_t: index 3 in a list of 3, or
// index -1, gives the fallback.
template <typename T>
T At(const std::vector<T>& v, int i, T fallback) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : fallback;
}

// Zero also means the config is not there yet; InMission then skips its check of the mission
// number.
int MissionCount() {
    GameController* gc = GameController::current.Get();
    const GameConfig* config = gc ? gc->GetGameConfig() : nullptr;
    return config ? static_cast<int>(config->missions.size()) : 0;
}

}  // namespace

CampaignBot::CampaignBot(const BotTuning& tuning, uint64_t seed, int from, int to, std::FILE* out)
    : tuning_(tuning), seed_(seed), from_(from), to_(to), out_(out), current_(from) {}

// Defined here because the header only forward-declares AutoplayBot, and unique_ptr needs the full
// type to delete it.
CampaignBot::~CampaignBot() = default;

// False while the run is still going or after Stop, whatever the results hold so far.
bool CampaignBot::allWon() const {
    if (!stopped_.empty() || phase_ != Phase::Done) return false;
    // Looks from the newest result back for the same mission. With mission 1 lost, mission 1 won
    // and mission 2 won, the lost entry finds the later win and does not count against the run.
    return std::all_of(results_.begin(), results_.end(), [&](const MissionResult& r) {
        // A mission counts once its last attempt won.
        for (auto it = results_.rbegin(); it != results_.rend(); ++it)
            if (it->mission == r.mission) return it->won;
        return false;
    });
}

// Ends the run for good: the reason makes allWon false, and Done makes Tick return early. The
// mission bot is released here because Tick no longer reaches its own release after that.
void CampaignBot::Stop(const std::string& why) {
    stopped_ = why;
    phase_ = Phase::Done;
    if (bot_) bot_->Release();
    std::fprintf(out_, "Autoplay stopped: %s\n", why.c_str());
}

// True only if the event system took the click, and only then is the next press put off. It does
// not look at nextClick_ itself, so callers test the wait first.
bool CampaignBot::Click(World& world, const std::string& name) {
    if (!ButtonLit(world, name.c_str())) return false;
    if (!ui::EventSystem::Of(world).ClickByName(name)) return false;
    nextClick_ = clock_ + tuning_.menuClickSeconds;
    return true;
}

// The order of the names is their priority, and at most one button is pressed per call.
bool CampaignBot::ClickFirstLit(World& world, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (Click(world, n)) return true;
    return false;
}

void CampaignBot::Tick(World& world, float frameTime) {
    clock_ += frameTime;
    if (phase_ == Phase::Done) return;
    // A new scene gets time to settle before the first press. The max keeps a longer wait already
    // set: at clock 50 with a settle time of 2, a nextClick_ of 51 becomes 52, while 60 stays 60.
    if (world.activeSceneName() != scene_) {
        scene_ = world.activeSceneName();
        sceneSince_ = clock_;
        nextClick_ = std::max(nextClick_, clock_ + tuning_.menuSettleSeconds);
    }
    if (scene_ == kMissionScene) {
        InMission(world, frameTime);
        return;
    }
    // Out of the mission scene the bot goes away; the next drop makes its own with a new seed.
    if (bot_) {
        bot_->Release();
        bot_.reset();
    }
    if (scene_ == kMenuScene) InMenus(world);
}

void CampaignBot::PlanMenus(World& world) {
    plan_.clear();
    planStep_ = 0;
    stepClicks_ = 0;
    requiredSince_ = -1;
    // The save counts missions from 0 and current_ from 1, so a currentMission of 2 stands for
    // mission 3. Without a save, `fresh` is false and the longer way through the upgrade screen is
    // planned.
    const GameSaves* s = Saves();
    // A new save starts the first mission from the title screen's PLAY; so does a player whose next
    // mission is the save's current one and who has nothing to spend yet.
    const bool fresh = s && s->currentMission == current_ - 1 && s->parts == 0 &&
                       At(s->levelPoints, s->currentPlayer, 0) == 0;
    // One press starts the mission here, so no upgrade or map steps are planned.
    if (ButtonLit(world, "PlayButton_TitleScreen") && fresh) {
        plan_.push_back({{"PlayButton_TitleScreen"}, Mode::Required});
        return;
    }
    // The upgrade screen slides in: its steps wait until its tabs show, or they find nothing lit.
    if (ButtonLit(world, "PlayButton_TitleScreen"))
        plan_.push_back(
            {{"UpgradeButton_TitleScreen", "EquipmentButton_TitleScreen"}, Mode::Required, "SuitButton"});
    // The next suit, built and worn once the parts are there (not late in the campaign: see the tuning).
    if (current_ <= tuning_.newSuitsUntilMission) {
        // Once steps pass on whether or not their button is lit, so a suit that cannot be had does
        // not hold up the plan. Such a step presses at most once, which is why a second press of
        // EquipButton needs a step of its own.
        plan_.push_back({{"SuitButton"}, Mode::Once});
        plan_.push_back({{"BrowseRightButton"}, Mode::Once});
        plan_.push_back({{"EquipButton"}, Mode::Once});
        plan_.push_back({{"EquipButton"}, Mode::Once});
    }
    // Upgrade points on the worn suit: armour first, then the weapon and the special.
    plan_.push_back(
        {{"ArmorUpgradeButton", "SuitPrimaryUpgradeButton", "SpecialUpgradeButton"}, Mode::WhileLit});
    // Parts left over on the shoulder weapon.
    plan_.push_back({{"SecondaryWeaponButton"}, Mode::Once});
    // The upgrade button is tried first; buying is pressed only when no upgrade goes through.
    plan_.push_back({{"SecondaryUpgradeButton", "SecondaryBuyButton"}, Mode::WhileLit});
    // The map, and the next mission on it.
    plan_.push_back({{"OverlayButton"}, Mode::Required, "StartMissionButton"});
    plan_.push_back(
        {{"OverlayArmorButton", "OverlayPrimaryButton", "OverlaySpecialButton", "OverlaySecondaryButton"},
         Mode::WhileLit});
    // The panels are numbered from 0: mission 4 is started from MissionPanel3.
    plan_.push_back({{"MissionPanel" + std::to_string(current_ - 1)}, Mode::Required});
    plan_.push_back({{"StartMissionButton"}, Mode::Required});
}

void CampaignBot::InMenus(World& world) {
    if (phase_ == Phase::Start || phase_ == Phase::Result) {
        // A `to_` of 0 runs to the last mission in the config.
        const int last = to_ > 0 ? to_ : MissionCount();
        // Winning moves current_ on, so with `to_` at 3 a win in mission 3 makes it 4 and ends the
        // run. A loss leaves current_ alone, and the same mission is planned again.
        if (phase_ == Phase::Result && current_ > last) {
            phase_ = Phase::Done;
            return;
        }
        if (clock_ < nextClick_) return;
        if (ClickFirstLit(world, kDismiss)) return;
        // Planned once a screen is up: the title or the upgrade screen.
        if (!ButtonLit(world, "PlayButton_TitleScreen") && !ButtonLit(world, "OverlayButton") &&
            !ButtonLit(world, "NextMissionButton"))
            return;
        // The phase changes before planning so that the plan is made once per visit. Its first
        // step may be pressed in this same Tick.
        phase_ = Phase::Menus;
        PlanMenus(world);
    }
    if (clock_ < nextClick_) return;
    if (ClickFirstLit(world, kDismiss)) return;
    // The title screen's PLAY is pressed once the title shows; until then nothing is planned on it.
    if (planStep_ >= plan_.size()) return;
    const MenuStep& step = plan_[planStep_];
    // A step that opens a screen is done once the screen shows.
    if (step.mode == Mode::Required && !step.opens.empty() && stepClicks_ > 0 &&
        ButtonLit(world, step.opens.c_str())) {
        // Tested before pressing, so a screen that has opened is not clicked again. At least one
        // click must have been made: a screen already showing does not finish the step by itself.
        ++planStep_;
        stepClicks_ = 0;
        requiredSince_ = -1;
        return;
    }
    const bool clicked = ClickFirstLit(world, step.buttons);
    switch (step.mode) {
        case Mode::Once:
            ++planStep_;
            // Nothing was pressed, so the next step is tried after a quarter of the usual wait.
            if (!clicked) nextClick_ = clock_ + tuning_.menuClickSeconds * 0.25;
            break;
        case Mode::WhileLit:
            // Each click waits out the buttons' cool-down; the step ends when none is lit after it.
            if (!clicked || ++stepClicks_ > 200) {
                // Ends when nothing is lit, or on the 201st click, so a button that stays lit
                // cannot hold the plan forever.
                ++planStep_;
                stepClicks_ = 0;
            }
            break;
        case Mode::Required:
            // A click the screen did not take (a panel sliding over the button) is made again.
            if (clicked && !step.opens.empty() && ++stepClicks_ <= tuning_.menuClickRetries) break;
            // Reached at the first click when the step opens no screen, otherwise once the retries
            // are used up. With 3 retries, clicks 1 to 3 stay on the step and the fourth moves on.
            if (clicked) {
                ++planStep_;
                requiredSince_ = -1;
                break;
            }
            // Negative means no wait is running. The first miss starts it: a button first missed
            // at 30.0 s stops the run once the clock is past 40.0 s.
            if (requiredSince_ < 0) requiredSince_ = clock_;
            if (clock_ - requiredSince_ > 10.0) {
                Stop("the menus show no " + step.buttons.front() + " to press (mission " +
                     std::to_string(current_) +
                     " may be locked: play from mission 1, or give a --data-dir "
                     "whose save reached it)");
            }
            break;
    }
}

void CampaignBot::Record(World& world, LevelController& level, bool gaveUp) {
    MissionResult r;
    r.mission = current_;
    r.attempt = attempt_;
    if (const GameConfigData::Mission* m = level.CurrentMission()) r.name = m->name;
    // A mission given up has no outcome yet, so it is stored as not won.
    r.won = level.outcome() == LevelController::Outcome::Won;
    r.gaveUp = gaveUp;
    r.seconds = clock_ - missionStart_;
    r.kills = LevelController::missionKills;
    // The value remembered from earlier frames stands in when the suit is gone by now; life then
    // stays 0.
    r.maxLife = maxLife_;
    if (PlayerControllerNew* suit = senses_.Suit(world)) {
        // The last hit can take life below zero: -12 is reported as 0.
        r.life = std::max(0.0f, suit->playerFightingProperties.life);
        r.maxLife = suit->initialLife;
    }
    if (const GameSaves* s = Saves()) {
        r.suit = s->currentPlayer;
        // Experience is read from the save's `money` list, by suit.
        r.experience = At(s->money, s->currentPlayer, 0.0f);
        r.level = At(s->level, s->currentPlayer, 1);
    }
    // InMission reads the verdict back with results_.back() straight after this call, so the entry
    // must be added here.
    results_.push_back(r);
    std::fprintf(out_,
                 "Mission %d \"%s\" (attempt %d): %s in %.1f s, kills %d, suit %d life %.0f of %.0f, "
                 "experience %.0f, level %d\n",
                 r.mission, r.name.c_str(), r.attempt, r.won ? "won" : (r.gaveUp ? "given up" : "lost"),
                 r.seconds, r.kills, r.suit, static_cast<double>(r.life), static_cast<double>(r.maxLife),
                 static_cast<double>(r.experience), r.level);
    if (reportPools)
        if (const PoolingController* pool = PoolingController::current.Get())
            std::fprintf(out_,
                         "  pools: projectiles %zu, shells %zu, enemies %zu, effects %zu, power-ups %zu\n",
                         pool->projectileObjects.size(), pool->shellObjects.size(), pool->enemyObjects.size(),
                         pool->effectsObjects.size(), pool->powerUpObjects.size());
    // Flushed so the line can be read while the run goes on.
    std::fflush(out_);
}

void CampaignBot::InMission(World& world, float frameTime) {
    // The scene can be up before its controller is; nothing happens until there is one.
    LevelController* level = LevelController::instance.Get();
    if (!level) return;
    // A different controller marks a new drop. The state of the last attempt is reset in this
    // block, and clearing recorded_ lets the new attempt be recorded.
    if (level != level_.Get()) {
        // A new drop into a mission.
        level_ = level;
        // missionIndex counts from 0, so index 2 must meet a current_ of 3. Going on with another
        // mission would store its result under the wrong number.
        if (MissionCount() > 0 && level->missionIndex + 1 != current_) {
            Stop("the menus started mission " + std::to_string(level->missionIndex + 1) + " instead of " +
                 std::to_string(current_));
            return;
        }
        phase_ = Phase::Mission;
        // The seed differs by mission and attempt but repeats from run to run: mission 3, attempt
        // 2 adds 302 to the run's seed.
        bot_ = std::make_unique<AutoplayBot>(
            tuning_,
            std::make_unique<MissionObjectives>(tuning_.leadOnSeconds, tuning_.engageRange,
                                                tuning_.flightVolumeRadius),
            seed_ + static_cast<uint64_t>(current_ * 100 + attempt_), LoadHudDef().buttons.ultimateKey);
        bot_->UseBoundActionKeys();
        missionStart_ = clock_;
        maxLife_ = 0;
        recorded_ = false;
        leaving_ = false;
    }
    const bool over = level->outcome() != LevelController::Outcome::None;
    // Time runs out only while there is no outcome, so a win on the last frame still counts as a
    // win.
    const bool tooLong = !over && clock_ - missionStart_ > tuning_.missionSeconds;
    // The outcome stays set in later frames, so recorded_ keeps the attempt from being recorded
    // twice.
    if (!recorded_ && (over || tooLong)) {
        Record(world, *level, tooLong);
        recorded_ = true;
        if (bot_) bot_->Release();
        const bool won = results_.back().won;
        // Giving up counts as a loss. With 3 attempts allowed, losses raise attempt_ to 2, 3 and
        // then 4, and the third loss stops the run.
        if (won) {
            ++current_;
            attempt_ = 1;
        } else if (++attempt_ > tuning_.attemptsPerMission) {
            Stop("mission " + std::to_string(current_) + " was lost " +
                 std::to_string(tuning_.attemptsPerMission) + " times");
            return;
        }
        phase_ = Phase::Result;
        // Gives the result popup time to come up before anything is pressed.
        nextClick_ = clock_ + tuning_.menuSettleSeconds;
    }
    if (recorded_) {
        // Back to the menus from the result popup (or, for a mission given up, from the pause popup).
        if (clock_ < nextClick_) return;
        if (ClickFirstLit(world, kDismiss)) return;
        // One press is made per wait, and the innermost popup is tried first. A mission given up
        // therefore goes through the pause button, the popup's menu button and the question's yes
        // over several Ticks.
        if (Click(world, "MenuButton_GameOverPopup")) return;
        // A mission given up is left through the pause popup and its question.
        if (results_.back().gaveUp && !Click(world, "YesButton_ExitPopup") &&
            !Click(world, "MenuButton_PausePopup"))
            Click(world, "PauseButton_InGame");
        // The mission bot is not ticked after the result; this branch repeats until the scene
        // changes.
        return;
    }
    // Cards are looked for a few times a second, not every frame.
    // The suit's full life, remembered for the line of a mission it does not live through.
    if (const PlayerControllerNew* suit = senses_.Suit(world)) maxLife_ = suit->initialLife;
    // A press that closes a card takes the whole frame, and the mission bot is not ticked in it.
    // When none is lit, the next look comes after a quarter of the click wait.
    if (clock_ >= nextClick_) {
        if (ClickFirstLit(world, kTutorial) || ClickFirstLit(world, kDismiss)) return;
        nextClick_ = clock_ + tuning_.menuClickSeconds * 0.25;
    }
    if (bot_) bot_->Tick(world, frameTime);
}

std::string CampaignBot::Status(World& world) const {
    // Indexed by the value of Phase, so the order here must follow the enum in the header.
    static constexpr const char* kPhases[] = {"start", "menus", "mission", "result", "done"};
    std::string out = "scene " + world.activeSceneName() + ", " + kPhases[static_cast<int>(phase_)] +
                      ", mission " + std::to_string(current_);
    if (phase_ == Phase::Menus)
        out += ", menu step " + std::to_string(planStep_) + " of " + std::to_string(plan_.size());
    if (bot_) {
        out += std::string(", bot ") + AutoplayBot::ActivityName(bot_->activity());
        if (LevelController* level = LevelController::instance.Get())
            out += ", objective " + std::to_string(level->currentObjective + 1) + ", kills " +
                   std::to_string(LevelController::missionKills);
        // Searches the world afresh because Status is const and the cached look in senses_ updates
        // its handle.
        if (PlayerControllerNew* suit = FindSuit(world)) {
            const Vec3 p = suit->transform().position();
            char buf[96];
            std::snprintf(buf, sizeof buf, ", suit at %.1f %.1f %.1f life %.0f", static_cast<double>(p.x),
                          static_cast<double>(p.y), static_cast<double>(p.z),
                          static_cast<double>(suit->playerFightingProperties.life));
            out += buf;
        }
        if (bot_->hasWalkGoal()) {
            const Vec3 g = bot_->walkGoal();
            char buf[64];
            std::snprintf(buf, sizeof buf, ", goal %.1f %.1f %.1f", static_cast<double>(g.x),
                          static_cast<double>(g.y), static_cast<double>(g.z));
            out += buf;
        }
    }
    return out;
}

void CampaignBot::PrintSummary() const {
    int won = 0;
    int lost = 0;
    int kills = 0;
    double seconds = 0;
    // Counts attempts. A mission is not played again after a win, so the wins equal the missions
    // won: lost, won, won over two missions gives 2 won and 1 lost. Kills and seconds include the
    // lost attempts.
    for (const MissionResult& r : results_) {
        (r.won ? won : lost) += 1;
        kills += r.kills;
        seconds += r.seconds;
    }
    const GameSaves* s = Saves();
    std::fprintf(out_,
                 "Autoplay summary: seed %llu, %d missions won, %d attempts lost, %d kills, %.1f s of "
                 "mission time%s",
                 static_cast<unsigned long long>(seed_), won, lost, kills, seconds,
                 allWon() ? "; every mission won" : "");
    // Continues the same output line, which ends below whether or not there is a save.
    if (s)
        std::fprintf(out_, "; suit %d level %d, experience %.0f, parts %d, upgrade points %d",
                     s->currentPlayer, At(s->level, s->currentPlayer, 1),
                     static_cast<double>(At(s->money, s->currentPlayer, 0.0f)), s->parts,
                     At(s->levelPoints, s->currentPlayer, 0));
    std::fprintf(out_, "\n");
    std::fflush(out_);
}

}  // namespace bulwark
