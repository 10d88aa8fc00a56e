#pragma once
// Entry points of the bulwark executable. main() parses the options and runs one of the two modes;
// both boot the game the same way (BootGame), so the headless run is the window run without a screen.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace bulwark {

class World;

struct AppOptions {
    bool headless = false;
    float seconds = 10.0f;  // headless: game time to run before the report
    uint64_t seed = 1;
    std::string dataDir;        // empty: $BULWARK_DATA_DIR, else the XDG data folder
    std::string contentDir;     // empty: $BULWARK_CONTENT_DIR, else the content folder of the build
    bool log = false;           // switch the engine log output back on
    std::string script;         // automation script to run (headless or in the window)
    std::string scene;          // start in this scene instead of the menu ("arena" is the test arena)
    int suit = -1;              // with --scene arena or --mission: the suit (0-4) to use
    int mission = 0;            // start mission N (from 1) in "Stage1"; 0: not asked for
    std::string enemies;        // with --scene arena: levelled enemies to fight ("walker:3x2,boss4:1")
    int allies = 0;             // with --scene arena: allied squads fighting beside the suit
    std::string screenshot;     // write one frame to this PNG file and exit
    float screenshotAt = 0.0f;  // ...after this many seconds of game time
    int width = 1280;
    int height = 720;
    bool analyticsReport = false;  // print a summary of the analytics file and exit (headless)
    std::string quality;           // graphics quality level to use and remember (content/graphics.json)
    std::string record;            // write the run's input and start to this replay file
    std::string replay;            // play this replay file back headless and exit
    bool bot = false;              // the autoplay bot plays (headless: until its objectives are done)
    bool secondsGiven = false;     // --seconds was on the command line
    // --autoplay: the bot plays the campaign from the title screen, missions autoplayFrom to
    // autoplayTo (from 1; 0: to the last mission).
    bool autoplay = false;
    int autoplayFrom = 1;
    int autoplayTo = 0;
};

// Parses the command line. On a bad argument returns nullopt and sets `error`.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error);
std::string AppUsage();
// A bad value as an error message echoes it: at most its first few characters, unprintable bytes
// shown as '?', so a huge or binary argument does not flood the terminal.
std::string Excerpt(std::string_view value);

// Creates the engine systems, registers content and scenes and starts the first scene in `world`.
void BootGame(World& world, const AppOptions& options);

// Puts the levelled enemies of `spec` ("walker:3x2,boss4:1") in the arena in place of its practice
// dummies; throws std::invalid_argument on a bad spec.
void SpawnArenaEnemies(World& world, const std::string& spec);

// Defines the game's named actions (jump, special, fly, strike, shoulder weapon, pause) with their
// default controls; stored rebindings win.
void DefineDesktopControls();

// The --autoplay run in the headless mode (the window steps its own loop with a CampaignBot).
int RunAutoplay(const AppOptions& options);
// Leaves out of a booted headless world what only a screen or a listener needs (game results stay the
// same): RunHeadless calls it, and so do the tools that measure headless runs.
void PrepareHeadlessWorld(World& world);

// The two modes; each returns the process exit code.
int RunHeadless(const AppOptions& options);
int RunWindow(const AppOptions& options);
// The headless report of a finished run, and the exit code the saves leave (non-zero when they did not
// reach the disk).
void PrintHeadlessReport(World& world);
int SaveExitCode();
// Milliseconds since the kernel started this process (dynamic linking included); its start time comes in
// clock ticks, so this is good to about 10 ms. Negative when /proc cannot tell.
double MillisecondsSinceProcessStart();
// Marks the end of a start-up phase (main thread); StartupPhases() lists each phase with its wall and
// CPU milliseconds ("window and GL 120/60, content 30/12, ...").
void MarkStartupPhase(const char* phase);
std::string StartupPhases();
// The --analytics-report mode: a summary of the analytics file of the data folder on `out`.
int RunAnalyticsReport(const AppOptions& options, std::FILE* out);

}  // namespace bulwark
