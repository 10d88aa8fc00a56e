/*
 * Sends mission progress to the world's analytics service, which Start initialises unless that has
 * already happened. The mission calls are static and take the world, so callers need no component.
 * Each sends the index as decimal text, so the start and the end of mission 3 both carry "3" and
 * can be paired.
 */
#include "shell/AnalyticsController.h"

#include <string>

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"

namespace bulwark {

void AnalyticsController::Start() {
    AnalyticsService& analytics = PlatformServices::Of(world()).analytics();
    if (!analytics.initialized()) analytics.Initialize();
}

void AnalyticsController::MissionStarted(World& world, int mission) {
    AnalyticsService& analytics = PlatformServices::Of(world).analytics();
    analytics.LogEvent("level_start", {{"ParameterLevelName", std::to_string(mission)}});
    // A start is reported both as a plain event and as progression; a win or loss is progression
    // only.
    analytics.LogProgressionEvent(ProgressionStatus::Start, std::to_string(mission));
}

void AnalyticsController::MissionWon(World& world, int mission) {
    PlatformServices::Of(world).analytics().LogProgressionEvent(ProgressionStatus::Complete,
                                                                std::to_string(mission));
}

void AnalyticsController::MissionLost(World& world, int mission) {
    PlatformServices::Of(world).analytics().LogProgressionEvent(ProgressionStatus::Fail,
                                                                std::to_string(mission));
}

}  // namespace bulwark
