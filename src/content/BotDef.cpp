/*
 * Reads the autoplay bot's tuning and checks that the numbers make sense together. The reader
 * first refuses unknown keys, then lays the file's values over the defaults, and only then tests
 * ranges, because some limits are themselves values just read. Nothing is kept between calls:
 * LoadBotTuning reads the file again each time and returns a fresh copy.
 */
#include "content/BotDef.h"

#include "shell/ContentFolder.h"

namespace bulwark {

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, BotTuning& d) {
    // These names must match the reads below one for one. A key listed here but not read would be
    // accepted and have no effect; a key read but not listed could not be stated in a file.
    r.Only(j, path,
           {"reactionSeconds",
            "firstReactionSeconds",
            "engageRange",
            "keepAwayRange",
            "strafeSeconds",
            "keyThreshold",
            "aimUpShare",
            "aimHeight",
            "aimGain",
            "pixelsPerDegree",
            "maxDragPixels",
            "walkPitch",
            "touchHome",
            "dragReach",
            "coverBelowLife",
            "coverSeconds",
            "coverCooldownSeconds",
            "coverSearchRadius",
            "strikeRange",
            "strikeMinEnemies",
            "goalRadius",
            "finishSeconds",
            "flankAfterSeconds",
            "closestRange",
            "aimedDegrees",
            "specialRange",
            "specialMinEnemies",
            "shoulderRange",
            "powerUpRange",
            "healBelowLife",
            "healSearchRadius",
            "stuckDistance",
            "stuckSeconds",
            "flySeconds",
            "menuClickSeconds",
            "menuSettleSeconds",
            "attemptsPerMission",
            "newSuitsUntilMission",
            "missionSeconds",
            "leadOnSeconds",
            "zoneMargin",
            "flightVolumeRadius",
            "menuClickRetries"});
    // Each read leaves the default standing when the key is absent, so a file needs to state only
    // what differs. The order of the reads does not matter, as no check runs until all are done.
    r.Optional(j, path, "reactionSeconds", d.reactionSeconds);
    r.Optional(j, path, "firstReactionSeconds", d.firstReactionSeconds);
    r.Optional(j, path, "engageRange", d.engageRange);
    r.Optional(j, path, "keepAwayRange", d.keepAwayRange);
    r.Optional(j, path, "strafeSeconds", d.strafeSeconds);
    r.Optional(j, path, "flankAfterSeconds", d.flankAfterSeconds);
    r.Optional(j, path, "closestRange", d.closestRange);
    r.Optional(j, path, "aimedDegrees", d.aimedDegrees);
    r.Optional(j, path, "keyThreshold", d.keyThreshold);
    r.Optional(j, path, "aimUpShare", d.aimUpShare);
    r.Optional(j, path, "aimHeight", d.aimHeight);
    r.Optional(j, path, "aimGain", d.aimGain);
    r.Optional(j, path, "pixelsPerDegree", d.pixelsPerDegree);
    r.Optional(j, path, "maxDragPixels", d.maxDragPixels);
    r.Optional(j, path, "walkPitch", d.walkPitch);
    r.Optional(j, path, "touchHome", d.touchHome);
    r.Optional(j, path, "dragReach", d.dragReach);
    r.Optional(j, path, "coverBelowLife", d.coverBelowLife);
    r.Optional(j, path, "coverSeconds", d.coverSeconds);
    r.Optional(j, path, "coverCooldownSeconds", d.coverCooldownSeconds);
    r.Optional(j, path, "coverSearchRadius", d.coverSearchRadius);
    r.Optional(j, path, "strikeRange", d.strikeRange);
    r.Optional(j, path, "strikeMinEnemies", d.strikeMinEnemies);
    r.Optional(j, path, "goalRadius", d.goalRadius);
    r.Optional(j, path, "finishSeconds", d.finishSeconds);
    r.Optional(j, path, "specialRange", d.specialRange);
    r.Optional(j, path, "specialMinEnemies", d.specialMinEnemies);
    r.Optional(j, path, "shoulderRange", d.shoulderRange);
    r.Optional(j, path, "powerUpRange", d.powerUpRange);
    r.Optional(j, path, "healBelowLife", d.healBelowLife);
    r.Optional(j, path, "healSearchRadius", d.healSearchRadius);
    r.Optional(j, path, "stuckDistance", d.stuckDistance);
    r.Optional(j, path, "stuckSeconds", d.stuckSeconds);
    r.Optional(j, path, "flySeconds", d.flySeconds);
    r.Optional(j, path, "menuClickSeconds", d.menuClickSeconds);
    r.Optional(j, path, "menuSettleSeconds", d.menuSettleSeconds);
    r.Optional(j, path, "attemptsPerMission", d.attemptsPerMission);
    r.Optional(j, path, "newSuitsUntilMission", d.newSuitsUntilMission);
    r.Optional(j, path, "missionSeconds", d.missionSeconds);
    r.Optional(j, path, "leadOnSeconds", d.leadOnSeconds);
    r.Optional(j, path, "zoneMargin", d.zoneMargin);
    r.Optional(j, path, "flightVolumeRadius", d.flightVolumeRadius);
    r.Optional(j, path, "menuClickRetries", d.menuClickRetries);
    // Builds the full name of a field, so that a failed check points at the place in the data.
    const auto join = [&](const char* key) { return DataReader::Join(path, key); };
    r.Range(join("reactionSeconds"), d.reactionSeconds, 0.0f, 5.0f);
    r.Range(join("firstReactionSeconds"), d.firstReactionSeconds, 0.0f, 60.0f);
    // Checked before keepAwayRange and closestRange, which use it as their upper limit; its own
    // minimum of 0.5 keeps their ranges from turning inside out.
    r.Range(join("engageRange"), d.engageRange, 0.5f, 200.0f);
    // The bot backs off below this distance and walks in beyond engageRange, so the two must not
    // cross. The check also covers defaults: a file that only lowers engageRange to 5 fails here,
    // because keepAwayRange is still 6.
    r.Range(join("keepAwayRange"), d.keepAwayRange, 0.0f, d.engageRange);
    r.Range(join("strafeSeconds[0]"), d.strafeSeconds.x, 0.05f, 60.0f);
    // The second value is the longer end of the random span, so its lower limit is the first
    // value: 1 to 2.5 passes, 2.5 to 1 does not.
    r.Range(join("strafeSeconds[1]"), d.strafeSeconds.y, d.strafeSeconds.x, 60.0f);
    r.Range(join("flankAfterSeconds"), d.flankAfterSeconds, 0.0f, 60.0f);
    // Walking round a cover brings the bot closer than its usual distance, so a limit beyond
    // engageRange would make no sense.
    r.Range(join("closestRange"), d.closestRange, 0.0f, d.engageRange);
    r.Range(join("aimedDegrees"), d.aimedDegrees, 0.1f, 90.0f);
    r.Range(join("keyThreshold"), d.keyThreshold, 0.0f, 1.0f);
    r.Range(join("aimUpShare"), d.aimUpShare, 0.0f, 1.0f);
    r.Range(join("aimHeight"), d.aimHeight, -5.0f, 20.0f);
    // The three aim values work together. With the defaults, a view 20 degrees off is corrected by
    // 20 * 0.35 = 7 degrees in a frame, which is 7 * 4 = 28 pixels of drag and under the cap of
    // 60. Gain, pixels and cap all have limits above 0, since a zero in any of them would stop the
    // view from turning.
    r.Range(join("aimGain"), d.aimGain, 0.01f, 1.0f);
    r.Range(join("pixelsPerDegree"), d.pixelsPerDegree, 0.01f, 1000.0f);
    r.Range(join("maxDragPixels"), d.maxDragPixels, 1.0f, 1000.0f);
    // Stops short of 90 degrees, so the view held while walking is never straight up or down.
    r.Range(join("walkPitch"), d.walkPitch, -89.0f, 89.0f);
    // Fractions of the screen, not pixels, so the same setting fits any resolution; dragReach
    // below is in pixels.
    r.Range(join("touchHome[0]"), d.touchHome.x, 0.0f, 1.0f);
    r.Range(join("touchHome[1]"), d.touchHome.y, 0.0f, 1.0f);
    r.Range(join("dragReach"), d.dragReach, 1.0f, 4000.0f);
    // A share of the life at the start: 0.45 of 200 points is 90.
    r.Range(join("coverBelowLife"), d.coverBelowLife, 0.0f, 1.0f);
    r.Range(join("coverSeconds"), d.coverSeconds, 0.0f, 60.0f);
    r.Range(join("coverCooldownSeconds"), d.coverCooldownSeconds, 0.0f, 600.0f);
    r.Range(join("coverSearchRadius"), d.coverSearchRadius, 0.0f, 500.0f);
    r.Range(join("strikeRange"), d.strikeRange, 0.0f, 500.0f);
    // Whole numbers are converted because the check works on floats. Up to the limit of 1000 a
    // float holds them exactly, so the conversion does not shift the result.
    r.Range(join("strikeMinEnemies"), static_cast<float>(d.strikeMinEnemies), 1.0f, 1000.0f);
    r.Range(join("goalRadius"), d.goalRadius, 0.1f, 100.0f);
    r.Range(join("finishSeconds"), d.finishSeconds, 0.0f, 60.0f);
    r.Range(join("specialRange"), d.specialRange, 0.0f, 500.0f);
    r.Range(join("specialMinEnemies"), static_cast<float>(d.specialMinEnemies), 1.0f, 1000.0f);
    r.Range(join("shoulderRange"), d.shoulderRange, 0.0f, 500.0f);
    r.Range(join("powerUpRange"), d.powerUpRange, 0.0f, 500.0f);
    r.Range(join("healBelowLife"), d.healBelowLife, 0.0f, 1.0f);
    r.Range(join("healSearchRadius"), d.healSearchRadius, 0.0f, 500.0f);
    r.Range(join("stuckDistance"), d.stuckDistance, 0.0f, 100.0f);
    // Kept above 0 because the bot compares the distance moved over this span, and in no time at
    // all it would have moved nowhere.
    r.Range(join("stuckSeconds"), d.stuckSeconds, 0.1f, 60.0f);
    r.Range(join("flySeconds"), d.flySeconds, 0.1f, 60.0f);
    r.Range(join("menuClickSeconds"), d.menuClickSeconds, 0.05f, 10.0f);
    r.Range(join("menuSettleSeconds"), d.menuSettleSeconds, 0.0f, 30.0f);
    // Starts at 1, as a mission has to be played at least once, while the suit limit on the next
    // line may go down to 0.
    r.Range(join("attemptsPerMission"), static_cast<float>(d.attemptsPerMission), 1.0f, 100.0f);
    r.Range(join("newSuitsUntilMission"), static_cast<float>(d.newSuitsUntilMission), 0.0f, 1000.0f);
    // The upper limit of 36000 seconds is ten hours of game time.
    r.Range(join("missionSeconds"), d.missionSeconds, 1.0f, 36000.0f);
    r.Range(join("leadOnSeconds"), d.leadOnSeconds, 0.0f, 600.0f);
    r.Range(join("zoneMargin"), d.zoneMargin, 0.0f, 50.0f);
    // Above 0, since a walking bot could hardly stop on the exact centre.
    r.Range(join("flightVolumeRadius"), d.flightVolumeRadius, 0.05f, 50.0f);
    r.Range(join("menuClickRetries"), static_cast<float>(d.menuClickRetries), 0.0f, 1000.0f);
}

// Starts from the struct's defaults, which the file then overrides; an error in reading or
// checking leaves by exception, so a caller never receives half-read tuning.
BotTuning LoadBotTuning() {
    const std::string file = ContentFolder::File("bot.json");
    BotTuning def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
