#include "app/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/bot/BotSenses.h"
#include "content/HudDef.h"
#include "enemies/GenericEnemy.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputActions.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/render/Camera.h"
#include "player/PlayerControllerNew.h"

namespace bulwark {

namespace {

// The walking keys the on-screen stick reads on a desktop.
constexpr KeyCode kForward = KeyCode::W;
constexpr KeyCode kBack = KeyCode::S;
constexpr KeyCode kLeft = KeyCode::A;
constexpr KeyCode kRight = KeyCode::D;

// Yaw (about up, from +z towards +x) and pitch (down positive) of a direction, in degrees.
float YawOf(Vec3 d) {
    return std::atan2(d.x, d.z) * kRad2Deg;
}
float PitchOf(Vec3 d) {
    const float l = d.Length();
    return l > kEpsilon ? -std::asin(std::clamp(d.y / l, -1.0f, 1.0f)) * kRad2Deg : 0.0f;
}
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

AutoplayBot::AutoplayBot(const BotTuning& tuning, std::unique_ptr<BotObjectives> objectives, uint64_t seed,
                         KeyCode strikeKey)
    : tuning_(tuning),
      objectives_(std::move(objectives)),
      random_(seed ^ 0xb07b07b07ull),
      strikeKey_(strikeKey) {
    nextLook_ = tuning_.firstReactionSeconds;
}

std::unique_ptr<AutoplayBot> AutoplayBot::ForArena(uint64_t seed) {
    return std::make_unique<AutoplayBot>(LoadBotTuning(), std::make_unique<ArenaObjectives>(), seed,
                                         LoadHudDef().buttons.ultimateKey);
}

void AutoplayBot::SetActionKeys(KeyCode shoulder, KeyCode special, KeyCode fly) {
    shoulderKey_ = shoulder;
    specialKey_ = special;
    flyKey_ = fly;
}

void AutoplayBot::UseBoundActionKeys() {
    auto bound = [](const char* action) {
        return InputActions::IsDefined(action) ? InputActions::KeyFor(action) : KeyCode::None;
    };
    SetActionKeys(bound("shoulderWeapon"), bound("special"), bound("fly"));
    if (const KeyCode strike = bound("strike"); strike != KeyCode::None) strikeKey_ = strike;
}

void AutoplayBot::Tap(KeyCode key) {
    if (key == KeyCode::None || held_[static_cast<int>(key)]) return;
    SetKey(key, true);
    tapped_.push_back(key);
}

AutoplayBot::~AutoplayBot() {
    Release();
}

const char* AutoplayBot::ActivityName(Activity a) {
    switch (a) {
        case Activity::Waiting:
            return "waiting";
        case Activity::Fighting:
            return "fighting";
        case Activity::Walking:
            return "walking";
        case Activity::TakingCover:
            return "taking cover";
        case Activity::Done:
            return "done";
        case Activity::Lost:
            return "lost";
    }
    return "?";
}

void AutoplayBot::SetKey(KeyCode key, bool down) {
    bool& held = held_[static_cast<int>(key)];
    if (held == down) return;
    held = down;
    if (down)
        Input::InjectKeyDown(key);
    else
        Input::InjectKeyUp(key);
}

void AutoplayBot::Release() {
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i)
        SetKey(static_cast<KeyCode>(i), false);
    if (fingerDown_) Input::InjectTouchEnd(kFinger, finger_);
    fingerDown_ = false;
    strikeHeld_ = false;
}

void AutoplayBot::Tick(World& world, float frameTime) {
    clock_ += frameTime;
    // The strike key and the tapped keys go down for one frame.
    if (strikeHeld_) {
        SetKey(strikeKey_, false);
        strikeHeld_ = false;
    }
    for (KeyCode k : tapped_)
        SetKey(k, false);
    tapped_.clear();
    PlayerControllerNew* suit = senses_.Suit(world);
    // Until the suit is dropped in there is nothing to play.
    if (!suit && !sawSuit_) return;
    sawSuit_ = true;
    if (!suit || suit->playerDeath || !suit->IsAlive()) {
        if (activity_ != Activity::Done) activity_ = Activity::Lost;
        if (endedAt_ < 0) endedAt_ = clock_;
        Release();
        return;
    }
    // The reticle stays white while the aim is on the target: something (a cover, say) is in the way.
    if (target_.Get() && aimedWithin_ && !suit->isTargeting)
        blockedFor_ += frameTime;
    else
        blockedFor_ = 0;
    if (clock_ >= nextLook_) {
        nextLook_ = clock_ + tuning_.reactionSeconds;
        Look(world, *suit);
        if (holdZone_) KeepOutOfLeadOn(world, suit->transform().position());
    }
    Aim();
    HoldMoveKeys();
}

void AutoplayBot::ChooseTarget(World& world, Vec3 at) {
    senses_.LiveEnemies(world, live_);
    GenericEnemy* current = target_.Get();
    GenericEnemy* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    float currentDistance = std::numeric_limits<float>::max();
    for (GenericEnemy* e : live_) {
        const float d = Vec3::Distance(Flat(e->transform().position()), Flat(at));
        if (d < best) {
            best = d;
            nearest = e;
        }
        if (e == current) currentDistance = d;
    }
    // It keeps its target unless another is clearly nearer, so it does not flick between two.
    if (current && currentDistance < std::numeric_limits<float>::max() &&
        currentDistance <= best * 1.3f + 1.0f)
        return;
    target_ = nearest;
}

Vec3 AutoplayBot::PathTowards(World& world, Vec3 from, Vec3 to) {
    Vec3 next = to;
    if (NavigationSystem* nav = world.GetSystem<NavigationSystem>(); nav && nav->HasNavMesh()) {
        corners_.clear();
        if (nav->CalculatePath(from, to, corners_) != NavMeshPathStatus::PathInvalid)
            for (const Vec3& c : corners_)
                if (Vec3::Distance(Flat(c), Flat(from)) > 0.6f) {
                    next = c;
                    break;
                }
    }
    return Flat(next - from).Normalized();
}

bool AutoplayBot::PlanCover(World& world, Vec3 at, Vec3 threat) {
    std::vector<CoverBox> covers;
    FindCovers(world, at, tuning_.coverSearchRadius, covers);
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const CoverBox& c : covers) {
        // The side of the box away from the threat, a step out from its face.
        const Vec3 away = Flat(c.center - threat).Normalized();
        if (away.SqrLength() < 0.5f) continue;
        const float reach = std::max(c.extents.x, c.extents.z) + 0.7f;
        const Vec3 spot = Flat(c.center) + away * reach;
        const float d = Vec3::Distance(spot, Flat(at));
        if (d < best) {
            best = d;
            coverSpot_ = spot;
            found = true;
        }
    }
    return found;
}

void AutoplayBot::Look(World& world, PlayerControllerNew& suit) {
    const Vec3 at = suit.transform().position();
    const BotObjective objective = objectives_->Current(world);
    holdZone_ = objective.holdZone;
    if (objective.kind == BotObjective::Kind::Done) {
        activity_ = Activity::Done;
        if (endedAt_ < 0) endedAt_ = clock_;
        target_ = nullptr;
        move_ = {};
        return;
    }
    ChooseTarget(world, at);
    GenericEnemy* target = target_.Get();
    hasWalkGoal_ = objective.hasGoal;
    walkGoal_ = objective.goal;
    const float goalRadius = objective.radius > 0 ? objective.radius : tuning_.goalRadius;

    const float lifeShare =
        suit.initialLife > 0 ? suit.playerFightingProperties.life / suit.initialLife : 1.0f;
    // Hurt: back to a health pickup in reach first, shooting on the way.
    if (activity_ != Activity::TakingCover && lifeShare < tuning_.healBelowLife) {
        FindPowerUps(world, at, tuning_.healSearchRadius, powerUps_, true);
        if (!powerUps_.empty()) {
            UseActions(world, suit, at);
            activity_ = Activity::Walking;
            move_ = PathTowards(world, at, powerUps_.front());
            return;
        }
    }
    // Hurt and nothing to heal with: to the far side of the nearest cover for a while, once per cool-down.
    if (activity_ != Activity::TakingCover && target && lifeShare < tuning_.coverBelowLife &&
        clock_ >= nextCoverAllowed_ && PlanCover(world, at, target->transform().position())) {
        activity_ = Activity::TakingCover;
        coverUntil_ = -1;
        coverGiveUp_ = clock_ + tuning_.coverSeconds * 2.0;
        nextCoverAllowed_ = clock_ + tuning_.coverCooldownSeconds;
    }
    if (activity_ == Activity::TakingCover) {
        const bool there = Vec3::Distance(Flat(at), coverSpot_) < 0.8f;
        if (there && coverUntil_ < 0) coverUntil_ = clock_ + tuning_.coverSeconds;
        const bool over =
            (coverUntil_ >= 0 && clock_ >= coverUntil_) || (coverUntil_ < 0 && clock_ >= coverGiveUp_);
        if (!over) {
            // Standing still beside the box lets the suit crouch behind it.
            move_ = there ? Vec3{} : PathTowards(world, at, coverSpot_);
            return;
        }
        activity_ = Activity::Waiting;
    }

    UseActions(world, suit, at);
    WatchProgress(world, suit, at);

    const float distance = target ? Vec3::Distance(Flat(target->transform().position()), Flat(at)) : 0.0f;
    const bool goalAhead = hasWalkGoal_ && Vec3::Distance(Flat(at), Flat(walkGoal_)) > goalRadius;
    // On the way somewhere: it keeps walking and shoots what the view holds.
    if (target && objective.pressOn && goalAhead) {
        activity_ = Activity::Fighting;
        move_ = PathTowards(world, at, walkGoal_);
        return;
    }
    if (target && (distance <= tuning_.engageRange || !goalAhead)) {
        activity_ = Activity::Fighting;
        const Vec3 toward = Flat(target->transform().position() - at).Normalized();
        // No clear shot from here: round the obstacle towards the target until the reticle locks.
        if (blockedFor_ >= tuning_.flankAfterSeconds && distance > tuning_.closestRange) {
            move_ = PathTowards(world, at, target->transform().position());
            return;
        }
        if (distance > tuning_.engageRange) {
            move_ = PathTowards(world, at, target->transform().position());
        } else if (distance < tuning_.keepAwayRange) {
            move_ = -toward;
        } else {
            if (clock_ >= strafeUntil_) {
                strafeSign_ = -strafeSign_;
                std::uniform_real_distribution<float> span(tuning_.strafeSeconds.x, tuning_.strafeSeconds.y);
                strafeUntil_ = clock_ + span(random_);
            }
            move_ = Vec3::Cross(Vec3::Up(), toward) * strafeSign_;
        }
        return;
    }
    // Nothing to shoot within reach: a power-up lying near is picked up on the way.
    if (!target || distance > tuning_.engageRange) {
        FindPowerUps(world, at, tuning_.powerUpRange, powerUps_);
        if (!powerUps_.empty()) {
            activity_ = Activity::Walking;
            move_ = PathTowards(world, at, powerUps_.front());
            return;
        }
    }
    if (goalAhead) {
        activity_ = Activity::Walking;
        move_ = PathTowards(world, at, walkGoal_);
        return;
    }
    activity_ = Activity::Waiting;
    move_ = {};
}

void AutoplayBot::UseActions(World& world, PlayerControllerNew& suit, Vec3 at) {
    int strikeGroup = 0;
    int specialGroup = 0;
    for (const GenericEnemy* e : live_) {
        const float d = Vec3::Distance(e->transform().position(), at);
        if (d <= tuning_.strikeRange) ++strikeGroup;
        if (d <= tuning_.specialRange) ++specialGroup;
    }
    // The strike on a group in reach, while its button is lit.
    if (strikeGroup >= tuning_.strikeMinEnemies && HudActionLit(world, HudAction::Strike)) {
        SetKey(strikeKey_, true);
        strikeHeld_ = true;
        ++strikes_;
    }
    // The special on a nearer group.
    if (specialKey_ != KeyCode::None && specialGroup >= tuning_.specialMinEnemies &&
        HudActionLit(world, HudAction::Special)) {
        Tap(specialKey_);
        ++specials_;
    }
    // The shoulder weapon's burst once the reticle holds a target in its range.
    const GenericEnemy* target = target_.Get();
    if (shoulderKey_ != KeyCode::None && target && suit.isTargeting &&
        Vec3::Distance(target->transform().position(), at) <= tuning_.shoulderRange &&
        HudActionLit(world, HudAction::Shoulder)) {
        Tap(shoulderKey_);
        ++shoulderShots_;
    }
}

void AutoplayBot::WatchProgress(World& world, PlayerControllerNew& suit, Vec3 at) {
    if (flyKey_ == KeyCode::None) return;
    const float toGoal = Vec3::Distance(Flat(at), Flat(walkGoal_));
    // The suit in the air (its thrusters lit): it lands over the goal, or once the flight went on long
    // enough; a press while the button cools down is tried again at the next look.
    const RigidbodyCharacterController* mover = suit.rigidBodyCharacterController.Get();
    const bool flying = mover && mover->IsActive(PlayerControllerNew::kFlyAbility);
    if (flying) {
        if (flyUntil_ < 0) flyUntil_ = clock_ + tuning_.flySeconds;
        const bool hopping = hopUntil_ >= 0 && clock_ < hopUntil_;
        if (!hopping &&
            ((hasWalkGoal_ && toGoal <= tuning_.goalRadius) || !hasWalkGoal_ || clock_ >= flyUntil_) &&
            HudActionLit(world, HudAction::Fly)) {
            hopUntil_ = -1;
            Tap(flyKey_);
            progressSince_ = clock_;
            bestToGoal_ = toGoal;
        }
        return;
    }
    flyUntil_ = -1;
    // Closing in on a target but held where it stands (a ledge or a step's side): it hops up.
    const bool closing = activity_ == Activity::Fighting && move_.SqrLength() > 0.25f;
    if (!closing || Vec3::Distance(Flat(at), Flat(fightFrom_)) > tuning_.stuckDistance) {
        fightFrom_ = at;
        fightSince_ = clock_;
    } else if (clock_ - fightSince_ >= tuning_.stuckSeconds * 2 && HudActionLit(world, HudAction::Fly)) {
        Tap(flyKey_);
        ++flights_;
        hopUntil_ = clock_ + tuning_.stuckSeconds;
        fightSince_ = clock_;
        return;
    }
    const bool walking = activity_ == Activity::Walking && hasWalkGoal_;
    if (!walking || toGoal < bestToGoal_ - tuning_.stuckDistance) {
        bestToGoal_ = walking ? toGoal : std::numeric_limits<float>::max();
        progressSince_ = clock_;
        return;
    }
    // Walking to a goal that comes no nearer (a wall, a ledge the path cannot climb): it flies over.
    if (clock_ - progressSince_ >= tuning_.stuckSeconds && HudActionLit(world, HudAction::Fly)) {
        Tap(flyKey_);
        ++flights_;
        progressSince_ = clock_;
    }
}

void AutoplayBot::KeepOutOfLeadOn(World& world, Vec3 at) {
    if (move_.SqrLength() < 0.25f) return;
    senses_.LeadOnTriggers(world, leadOn_);
    const Vec3 ahead = Flat(at) + move_ * tuning_.zoneMargin;
    for (const CoverBox& b : leadOn_) {
        const Vec3 d = ahead - Flat(b.center);
        if (std::abs(d.x) > b.extents.x + tuning_.zoneMargin ||
            std::abs(d.z) > b.extents.z + tuning_.zoneMargin)
            continue;
        // The step would carry it into the flight to the next zone: it steps back instead.
        move_ = Flat(at - b.center).Normalized();
        return;
    }
}

void AutoplayBot::Aim() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 eye = cam->transform().position();
    const Vec3 forward = cam->transform().forward();
    float wantYaw = YawOf(forward);
    float wantPitch = PitchOf(forward);
    if (const GenericEnemy* target = target_.Get(); target && !target->death) {
        const Vec3 d = senses_.AimPoint(*target, tuning_.aimHeight, tuning_.aimUpShare) - eye;
        wantYaw = YawOf(d);
        wantPitch = PitchOf(d);
    } else if (move_.SqrLength() > 0.25f && activity_ != Activity::TakingCover) {
        wantYaw = YawOf(move_);
        wantPitch = tuning_.walkPitch;
    }
    const float yawError = WrapDegrees(wantYaw - YawOf(forward));
    const float pitchError = wantPitch - PitchOf(forward);
    aimedWithin_ = std::abs(yawError) < tuning_.aimedDegrees && std::abs(pitchError) < tuning_.aimedDegrees;
    const float k = tuning_.pixelsPerDegree * tuning_.aimGain;
    const float limit = tuning_.maxDragPixels;
    // Dragging up lowers the pitch (the view looks up).
    Drag({std::clamp(yawError * k, -limit, limit), std::clamp(-pitchError * k, -limit, limit)});
}

void AutoplayBot::Drag(Vec2 pixels) {
    const Vec2 home{tuning_.touchHome.x * static_cast<float>(Screen::width()),
                    tuning_.touchHome.y * static_cast<float>(Screen::height())};
    if (!fingerDown_) {
        // The frame a thumb lands counts no movement; it lands only when there is a turn to make.
        if (pixels.Length() < 0.5f) return;
        finger_ = home;
        fingerDown_ = true;
        Input::InjectTouchBegin(kFinger, finger_);
        return;
    }
    const Vec2 next = finger_ + pixels;
    if ((next - home).Length() > tuning_.dragReach) {
        Input::InjectTouchEnd(kFinger, finger_);
        fingerDown_ = false;
        return;
    }
    if (pixels.Length() < 0.01f) return;
    finger_ = next;
    Input::InjectTouchMove(kFinger, finger_);
}

void AutoplayBot::HoldMoveKeys() {
    Camera* cam = Camera::main();
    if (!cam || move_.SqrLength() < 0.25f) {
        for (KeyCode k : {kForward, kBack, kLeft, kRight})
            SetKey(k, false);
        return;
    }
    // The stick moves the suit relative to the view.
    const float yaw = YawOf(cam->transform().forward()) * kDeg2Rad;
    const Vec3 f{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 r{std::cos(yaw), 0, -std::sin(yaw)};
    const float ahead = Vec3::Dot(move_, f);
    const float side = Vec3::Dot(move_, r);
    const float t = tuning_.keyThreshold;
    SetKey(kForward, ahead > t);
    SetKey(kBack, ahead < -t);
    SetKey(kRight, side > t);
    SetKey(kLeft, side < -t);
}

}  // namespace bulwark
