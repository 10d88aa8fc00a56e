// Boots the game into a World the same way for the window and the headless mode.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/AllyContent.h"
#include "content/Content.h"
#include "content/EnemyContent.h"
#include "content/GraphicsDef.h"
#include "content/ShellContent.h"
#include "enemies/EnemySquad.h"
#include "mission/StageController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/ServiceCardView.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameLayers.h"
#include "shell/GameStatus.h"

namespace bulwark {

void SpawnArenaEnemies(World& world, const std::string& spec) {
    std::vector<EnemySquad::Entry> entries;
    std::string error;
    const auto resolve = [](const std::string& name) -> std::optional<EnemyType> {
        const EnemyDefinition* d = EnemyContent().FindByName(name);
        return d ? std::optional<EnemyType>(d->enemyType) : std::nullopt;
    };
    if (!EnemySquad::Parse(spec, resolve, entries, error)) throw std::invalid_argument("--enemies " + error);
    for (GameObject* dummy : world.FindObjectsWithTag("Enemy"))
        if (dummy->name() == "Dummy") world.DestroyImmediate(dummy);
    GameObject& o = world.CreateObject("EnemySquad");
    auto* squad = o.AddComponent<EnemySquad>();
    squad->entries = std::move(entries);
    if (GameObject* start = world.Find("EnemyStart")) squad->spot = start->transform().position();
}

void BootGame(World& world, const AppOptions& options) {
    const size_t historyAtBoot = Log::History().size();
    Random::Seed(options.seed);
    if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
    NavMeshCache::SetFolder(DataFolder::Path() + "/cache/navmesh");
    // Every boot chooses again, so an earlier run's folder does not carry over.
    ContentFolder::Set(options.contentDir);
    Preferences::Reload();
    // The game's layer names, before the first scene or template resolves one.
    RegisterGameLayers();

    // The engine systems the game runs on; the rest (physics, navigation) come with their first user.
    AudioSystem::SetDefaultBackend(options.headless ? AudioBackendKind::Null : AudioBackendKind::Device);
    AudioSystem::Of(world);
    InputSystem::Of(world);
    ui::EventSystem::Of(world);
    TweenRunner::Of(world);
    RemoteConfig::Of(world);
    ui::InstallCanvasCardPresenter(world);
    ui::FocusNavigator::Of(world);
    DefineDesktopControls();

    MarkStartupPhase("engine systems");
    ApplyGameLayerCollisions(world);
    RegisterAllContent(world);
    MarkStartupPhase("content");
    // A quality level asked for on the command line is checked and remembered before the scene loads.
    if (!options.quality.empty()) {
        if (!LoadGraphicsDef().Find(options.quality))
            throw std::invalid_argument("--quality: there is no graphics quality level named '" +
                                        Excerpt(options.quality) + "'");
        Preferences::SetString(kQualityPreference, options.quality);
    }
    const std::string scene = options.mission > 0     ? "Stage1"
                              : options.scene.empty() ? "1_MainMenu"
                                                      : options.scene;
    if (!world.HasScene(scene)) throw std::invalid_argument("there is no scene named '" + scene + "'");
    if (options.mission > 0) {
        // The mission is the save's to play: the shell (and with it the save) comes first, the mission
        // and its first objective are set, then the mission scene loads its layout.
        if (!Resources::HasTemplate(StageController::LayoutPath(options.mission - 1)))
            throw std::invalid_argument("there is no layout for mission " + std::to_string(options.mission));
        BuildShellScene(world);
        GameController* gc = GameController::current.Get();
        GameConfig* config = gc ? gc->GetGameConfig() : nullptr;
        if (!config || options.mission > static_cast<int>(config->missions.size()))
            throw std::invalid_argument("there is no mission " + std::to_string(options.mission));
        GameSaves& saves = gc->GetGameStatus()->gameSaves;
        saves.currentMission = options.mission - 1;
        saves.currentObjective = 0;
        // Only the first mission's layout holds the tutorial's places: a later mission started here is
        // played as by a player who came through the menus, which mark the tutorial seen.
        if (options.mission > 1) saves.tutorialSeen = true;
        if (options.suit >= 0) {
            saves.currentPlayer = options.suit;
            saves.currentSecondaryWeapon = options.suit;
        }
    }
    world.LoadSceneNow(scene);
    MarkStartupPhase("scene");

    // A suit asked for on the command line is the one in use for this run (the save is not written).
    if (options.suit >= 0)
        if (GameController* gc = GameController::current.Get()) {
            GameSaves& saves = gc->GetGameStatus()->gameSaves;
            saves.currentPlayer = options.suit;
            saves.currentSecondaryWeapon = options.suit;
        }

    // Enemies asked for on the command line fight the suit in place of the practice dummies.
    if (!options.enemies.empty()) SpawnArenaEnemies(world, options.enemies);
    // Allied squads asked for on the command line stand beside the suit.
    if (options.allies > 0) PlaceArenaSquads(world, options.allies);

    // The game controller switched the log output off at creation; --log shows what boot wrote, then
    // everything that follows.
    if (options.log) {
        const auto& history = Log::History();
        for (size_t i = std::min(historyAtBoot, history.size()); i < history.size(); ++i)
            std::fprintf(stderr, "%s\n", history[i].c_str());
        Log::SetEnabled(true);
    }
}

}  // namespace bulwark
