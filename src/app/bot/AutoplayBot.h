#pragma once
// The autoplay bot: plays the suit through the controls a player has, never through the game's code.
// Before each frame it looks at what the screen shows (the suit, its life, the live enemies, the
// covers, whether the strike button is lit) and sets the next frame's input: the walking keys, a thumb
// dragged on the right half of the screen to turn the view (the suit fires by itself at what the
// reticle locks onto), and the strike key. It turns to the nearest live enemy, closes in or backs off
// to its fighting range and strafes there, walks to the objective's goal when no enemy is in reach,
// takes cover when hurt, and calls the air strike on a group.
//
// It decides once per reaction time (content/bot.json) and aims every frame. Its own randomness is
// seeded apart from the game's, so a run with the bot is as repeatable as one without, and the input it
// makes records and replays like a player's.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/bot/BotObjectives.h"
#include "app/bot/BotSenses.h"
#include "app/bot/SenseCache.h"
#include "content/BotDef.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace bulwark {

class GenericEnemy;
class PlayerControllerNew;
class World;

class AutoplayBot {
public:
    enum class Activity { Waiting, Fighting, Walking, TakingCover, Done, Lost };
    // The finger it turns the view with (clear of the mouse's and the UI driver's).
    static constexpr int kFinger = 7;

    // `strikeKey` is the key that presses the HUD's strike button.
    AutoplayBot(const BotTuning& tuning, std::unique_ptr<BotObjectives> objectives, uint64_t seed,
                KeyCode strikeKey);
    ~AutoplayBot();
    // The bot of the arena's fight, tuned from content/bot.json, striking with the HUD's strike key.
    static std::unique_ptr<AutoplayBot> ForArena(uint64_t seed);
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // The keys of the suit's other actions (KeyCode::None: the bot leaves that action alone).
    void SetActionKeys(KeyCode shoulder, KeyCode special, KeyCode fly);
    // The keys the player's bindings give the shoulder weapon, special and fly.
    void UseBoundActionKeys();

    // Before each world step of `frameTime` seconds.
    void Tick(World& world, float frameTime);
    // The objectives are done or the suit is lost, and the tuning's finish time has passed since.
    bool finished() const { return endedAt_ >= 0 && clock_ - endedAt_ >= tuning_.finishSeconds; }
    Activity activity() const { return activity_; }
    static const char* ActivityName(Activity a);
    int strikesCalled() const { return strikes_; }
    // Where it walks when nothing is in reach (valid while hasWalkGoal()).
    Vec3 walkGoal() const { return walkGoal_; }
    bool hasWalkGoal() const { return hasWalkGoal_; }
    int shoulderShots() const { return shoulderShots_; }
    int specialsUsed() const { return specials_; }
    int flights() const { return flights_; }
    BotObjectives& objectives() { return *objectives_; }
    // Lets go of every key and the thumb.
    void Release();

private:
    void Look(World& world, PlayerControllerNew& suit);
    void ChooseTarget(World& world, Vec3 at);
    bool PlanCover(World& world, Vec3 at, Vec3 threat);
    Vec3 PathTowards(World& world, Vec3 from, Vec3 to);
    void Aim();
    void Drag(Vec2 pixels);
    void HoldMoveKeys();
    void SetKey(KeyCode key, bool down);
    // Holds `key` down for this frame only.
    void Tap(KeyCode key);
    void UseActions(World& world, PlayerControllerNew& suit, Vec3 at);
    void WatchProgress(World& world, PlayerControllerNew& suit, Vec3 at);
    void KeepOutOfLeadOn(World& world, Vec3 at);

    BotTuning tuning_;
    std::unique_ptr<BotObjectives> objectives_;
    SenseCache senses_;
    std::mt19937_64 random_;
    KeyCode strikeKey_ = KeyCode::None;

    double clock_ = 0;
    double nextLook_ = 0;
    double endedAt_ = -1;
    bool sawSuit_ = false;
    Activity activity_ = Activity::Waiting;

    Ref<GenericEnemy> target_;
    std::vector<GenericEnemy*> live_;  // scratch of one look
    Vec3 move_{};                      // the way it walks (world, flat, length 0 or 1)
    Vec3 walkGoal_{};
    bool hasWalkGoal_ = false;
    float strafeSign_ = 1;
    double strafeUntil_ = 0;

    bool aimedWithin_ = false;  // the view is on the target
    double blockedFor_ = 0;     // seconds aimed at the target without the reticle locking

    Vec3 coverSpot_{};
    double coverGiveUp_ = 0;
    double coverUntil_ = -1;  // < 0 until it reached the spot
    double nextCoverAllowed_ = 0;

    bool strikeHeld_ = false;
    int strikes_ = 0;
    KeyCode shoulderKey_ = KeyCode::None;
    KeyCode specialKey_ = KeyCode::None;
    KeyCode flyKey_ = KeyCode::None;
    std::vector<KeyCode> tapped_;  // keys down for one frame
    int shoulderShots_ = 0;
    int specials_ = 0;
    int flights_ = 0;
    double flyUntil_ = -1;  // < 0 while on the ground
    // Progress while walking: the nearest it came to the goal, and since when it came no nearer.
    float bestToGoal_ = 1e30f;
    double progressSince_ = 0;
    // Progress while it closes in on a target: where it stood, since when, and when a hop lands.
    Vec3 fightFrom_{};
    double fightSince_ = 0;
    double hopUntil_ = -1;
    std::vector<Vec3> powerUps_;  // scratch of one look
    bool holdZone_ = false;
    std::vector<CoverBox> leadOn_;  // scratch of one look

    bool held_[static_cast<int>(KeyCode::Count)] = {};
    bool fingerDown_ = false;
    Vec2 finger_{};
    std::vector<Vec3> corners_;
};

}  // namespace bulwark
