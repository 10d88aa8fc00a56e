#pragma once
// The autoplay bot's tuning (content/bot.json): how quickly it reacts, the ranges it fights at, how it
// turns the view through the touch pad, when it takes cover and when it calls the air strike.

#include <string>

#include "platform/core/Math.h"
#include "shell/DataReader.h"

namespace bulwark {

struct BotTuning {
    // Seconds between two looks at the fight (target choice, where to walk, cover, strike).
    float reactionSeconds = 0.2f;
    // Seconds before the first look after the run starts.
    float firstReactionSeconds = 0.5f;
    // Walks towards the target when farther than this, backs off when nearer than keepAwayRange, and
    // strafes in between, turning round after strafeSeconds (a random span between the two).
    float engageRange = 16.0f;
    float keepAwayRange = 6.0f;
    Vec2 strafeSeconds{1.0f, 2.5f};
    // When the view has been on the target this long without the reticle locking (a cover in the
    // way), it walks round towards the target, no nearer than closestRange; the view counts as on the
    // target within aimedDegrees.
    float flankAfterSeconds = 0.8f;
    float closestRange = 3.0f;
    float aimedDegrees = 3.0f;
    // The part of the move that must point along an axis for its key to be held.
    float keyThreshold = 0.38f;
    // Aim: how far up an enemy's targetable body it aims (0 its lowest point, 1 its top: high enough
    // that the reticle's sphere cast clears the ground), the height above its feet when it shows no
    // collider, the share of the aim error corrected each frame, touch-pad pixels per degree of turn
    // and the most pixels a frame drags.
    float aimUpShare = 0.7f;
    float aimHeight = 1.0f;
    float aimGain = 0.35f;
    float pixelsPerDegree = 4.0f;
    float maxDragPixels = 60.0f;
    // The pitch it holds while walking without a target (degrees, down positive).
    float walkPitch = 4.0f;
    // Where its thumb lands on the touch pad (fractions of the screen from the lower left), and how far
    // it drags before lifting and landing there again (pixels).
    Vec2 touchHome{0.72f, 0.6f};
    float dragReach = 200.0f;
    // Takes cover when its life falls below this share of the start, for coverSeconds, at most once
    // every coverCooldownSeconds, behind a cover within coverSearchRadius.
    float coverBelowLife = 0.45f;
    float coverSeconds = 3.0f;
    float coverCooldownSeconds = 12.0f;
    float coverSearchRadius = 20.0f;
    // Calls the air strike when at least strikeMinEnemies live enemies are within strikeRange.
    float strikeRange = 30.0f;
    int strikeMinEnemies = 2;
    // Uses the special when at least specialMinEnemies live enemies are within specialRange, and the
    // shoulder weapon at a target the reticle holds within shoulderRange, whenever their buttons are lit.
    float specialRange = 14.0f;
    int specialMinEnemies = 2;
    float shoulderRange = 25.0f;
    // With no enemy within engageRange it walks over to power-ups lying within powerUpRange.
    float powerUpRange = 12.0f;
    // Below this share of its life it backs off to a health power-up lying within healSearchRadius,
    // before it thinks of cover.
    float healBelowLife = 0.6f;
    float healSearchRadius = 30.0f;
    // Walking but moved less than stuckDistance in stuckSeconds: it flies, once every flySeconds.
    float stuckDistance = 0.5f;
    float stuckSeconds = 1.5f;
    float flySeconds = 6.0f;
    // In a mission: while enemies have shown within the last leadOnSeconds it keeps zoneMargin clear
    // of the volumes that carry the suit on to the next war zone; after that it walks on there.
    float leadOnSeconds = 8.0f;
    float zoneMargin = 2.0f;
    // A flight volume it walks to counts as reached this near its centre (well inside, so it flies).
    float flightVolumeRadius = 0.5f;
    // The campaign (--autoplay): seconds between two clicks in the menus (longer than the buttons'
    // cool-down), seconds it looks at a screen before its first click, how often it plays a lost
    // mission again, and the game time a mission may take before the bot gives it up.
    float menuClickSeconds = 0.8f;
    float menuSettleSeconds = 1.0f;
    // How often a click that should open a screen (the map's) is made again while the screen stays away.
    int menuClickRetries = 10;
    int attemptsPerMission = 3;
    float missionSeconds = 900.0f;
    // New suits are built and worn before missions up to this one; later the levelled suit stays on
    // (a suit's levels are its own, so a new one late in the campaign starts far behind).
    int newSuitsUntilMission = 10;
    // A walk goal counts as reached within this distance.
    float goalRadius = 2.0f;
    // Seconds the run goes on after the objectives are done (or the suit is lost) before it ends.
    float finishSeconds = 2.5f;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, BotTuning& d);

// Reads "bot.json" from the content folder in use; throws ConfigError.
BotTuning LoadBotTuning();

}  // namespace bulwark
