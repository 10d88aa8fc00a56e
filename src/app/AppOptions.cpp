// Command-line parsing of the bulwark executable.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/App.h"

namespace bulwark {
namespace {

// Accepts only text that is a number from end to end, in 0 to 1e7, and leaves `out` untouched
// otherwise. "1e3" gives 1000; "5s" fails because strtod stops at the 's', short of the end. The
// view is copied first because strtod needs a terminated string.
bool ParseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    std::string s(text);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The isfinite test is what stops "nan": a NaN compares false with both bounds and would pass
    // them.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || v > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

// Whole-text decimal integer with both bounds included. Base 10 is fixed, so "010" is 10 and
// "0x10" fails at the 'x'. A number too big for long long is caught through errno, and `out`
// changes only on success.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Separate from ParseInt because a seed may use all 64 bits, beyond what long long holds. strtoull
// would turn "-1" into 18446744073709551615 without an error, hence the look at the first
// character.
bool ParseSeed(std::string_view text, uint64_t& out) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

// "N" or "A-B" with 1 <= A <= B.
bool ParseMissionRange(std::string_view text, int& from, int& to) {
    // Splits at the first dash. "-3" and "3-" leave an empty half, which ParseInt refuses. The
    // first half is parsed before the second, so `a` can serve as the lower bound of `b`: "2-5"
    // passes, "5-2" fails because 2 is below 5.
    const size_t dash = text.find('-');
    long long a = 0;
    long long b = 0;
    if (dash == std::string_view::npos) {
        if (!ParseInt(text, 1, 999, a)) return false;
        // A lone number is a range of one: "3" gives 3 to 3, where leaving the end at its default
        // of 0 would mean playing on to the last mission.
        b = a;
    } else if (!ParseInt(text.substr(0, dash), 1, 999, a) || !ParseInt(text.substr(dash + 1), a, 999, b)) {
        return false;
    }
    // Written only once both ends are known to be good, so a failed parse keeps the caller's
    // values.
    from = static_cast<int>(a);
    to = static_cast<int>(b);
    return true;
}

}  // namespace

std::string Excerpt(std::string_view value) {
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < value.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // Only printable ASCII, 0x20 to 0x7e, is kept, so newlines and the escape byte of terminal
        // sequences turn into '?'.
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (value.size() > kShown) out += "...";
    return out;
}

// Plain text that nothing ties to the parser: a new option, range or default has to be changed
// here as well as in ParseAppOptions and AppOptions.
std::string AppUsage() {
    return "usage: bulwark [--headless] [--seconds S] [--seed N] [--data-dir DIR] [--content-dir DIR] "
           "[--log]\n"
           "               [--script FILE] [--scene NAME] [--mission N] [--suit N] [--screenshot FILE --at "
           "S]\n"
           "               [--enemies SPEC] [--allies N] [--width W --height H] [--quality LEVEL] "
           "[--analytics-report]\n"
           "               [--bot] [--record FILE] [--replay FILE] [--autoplay [--missions A-B]]\n"
           "  --headless         run without a window, stepping frames at a fixed 1/60 s\n"
           "  --seconds S        headless: seconds of game time to run (default 10)\n"
           "  --seed N           seed of the random numbers (default 1)\n"
           "  --data-dir DIR     folder of the save file and the preferences\n"
           "  --content-dir DIR  folder of the designer data (default $BULWARK_CONTENT_DIR, else the "
           "built-in one)\n"
           "  --log              show the game's log output\n"
           "  --script FILE      run an automation script (headless or in the window)\n"
           "  --scene NAME       start in this scene instead of the main menu (\"arena\": test arena)\n"
           "  --suit N           with --scene arena or --mission: the suit (0-4) to use\n"
           "  --mission N        play mission N (from 1) in the mission scene with the save's suit;\n"
           "                     headless, it runs until the mission ends (or --seconds) and reports it\n"
           "  --enemies SPEC     with --scene arena: enemies that fight the suit, NAME[:LEVEL[xCOUNT]],...\n"
           "                     (e.g. walker:3x2,boss4:1; names from content/enemies/enemies.json)\n"
           "  --allies N         with --scene arena: N allied squads fight beside the suit "
           "(content/allies.json)\n"
           "  --screenshot FILE  write one frame to this PNG file and exit\n"
           "  --at S             ...after S seconds of game time\n"
           "  --width W, --height H   window size (default 1280 x 720)\n"
           "  --quality LEVEL    graphics quality level (low, medium, high; see content/graphics.json),\n"
           "                     remembered in the preferences\n"
           "  --analytics-report summarise the analytics file of the data folder (missions started,\n"
           "                     won and lost) and exit\n"
           "  --bot              the autoplay bot plays (with --scene arena; headless it stops once the\n"
           "                     fight is over, --seconds caps it, default 300)\n"
           "  --autoplay         the bot plays the campaign from the title screen through the menus, one\n"
           "                     line per mission and a summary (headless it exits 0 when every mission\n"
           "                     was won)\n"
           "  --missions A-B     with --autoplay: the missions to play (from 1; \"3\" plays only mission 3)\n"
           "  --record FILE      write the run's start and every input frame (keys, pointer, touches,\n"
           "                     gamepad) to a replay file\n"
           "  --replay FILE      play a replay file back to the same end and say whether it repeated\n"
           "                     (in the window, or with --headless without one; --content-dir may point\n"
           "                     at the designer data it was made with)\n";
}

// Works in two passes. The loop reads each argument and checks its value alone; the checks after
// it compare options with each other, so their order on the command line does not matter. A
// repeated option keeps its last value, and the first fault found ends the parse. Names of scenes,
// files and quality levels are not looked up here.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error) {
    AppOptions o;
    // These remember that an option was given, which the stored value cannot always tell: "--seed
    // 1" and "--at 0" store just what the defaults hold.
    bool sawAt = false;
    bool sawSuit = false;
    bool sawSeed = false;
    bool sawMissions = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Options that take a value.
        auto value = [&](std::string_view& out) {
            // Takes the next argument whatever it looks like, so "--scene --log" asks for a scene
            // named "--log". The error is set here, which is why callers just return.
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option.
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--log") {
            o.log = true;
        } else if (arg == "--bot") {
            o.bot = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--missions") {
            if (!value(v)) return std::nullopt;
            if (!ParseMissionRange(v, o.autoplayFrom, o.autoplayTo)) {
                error =
                    "--missions expects a mission or a range of missions from 1 (\"2\", \"1-10\"), got '" +
                    Excerpt(v) + "'";
                return std::nullopt;
            }
            sawMissions = true;
        } else if (arg == "--analytics-report") {
            // A report needs no window.
            o.analyticsReport = true;
            // Because this sets headless, combining the report with --screenshot is refused
            // further down.
            o.headless = true;
        } else if (arg == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, o.seconds)) {
                error = "--seconds expects a number of seconds >= 0, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            // Lets later code tell an explicit "--seconds 10" from the default of 10.
            o.secondsGiven = true;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseSeed(v, o.seed)) {
                error = "--seed expects a non-negative integer, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            sawSeed = true;
        } else if (std::string* text = arg == "--data-dir"      ? &o.dataDir
                                       : arg == "--content-dir" ? &o.contentDir
                                       : arg == "--script"      ? &o.script
                                       : arg == "--scene"       ? &o.scene
                                       : arg == "--enemies"     ? &o.enemies
                                       : arg == "--quality"     ? &o.quality
                                       : arg == "--record"      ? &o.record
                                       : arg == "--replay"      ? &o.replay
                                                                : nullptr) {
            // The condition above picks the field that belongs to the option; a null pointer means
            // no match and falls through to the next branch.
            if (!value(v)) return std::nullopt;
            // An empty string in these fields means "not given", so an explicit empty value would
            // otherwise be silently ignored.
            if (v.empty()) {
                error = std::string(arg) + " expects a non-empty value";
                return std::nullopt;
            }
            *text = std::string(v);
        } else if (arg == "--allies") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            if (!ParseInt(v, 0, 100, n)) {
                error = "--allies expects a number of squads from 0 to 100, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            o.allies = static_cast<int>(n);
        } else if (arg == "--suit") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            if (!ParseInt(v, 0, 4, n)) {
                error = "--suit expects a suit number from 0 to 4, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            o.suit = static_cast<int>(n);
            sawSuit = true;
        } else if (arg == "--mission") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            // Starts at 1 because 0 in `mission` stands for "not asked for".
            if (!ParseInt(v, 1, 999, n)) {
                error = "--mission expects a mission number from 1, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            o.mission = static_cast<int>(n);
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--screenshot expects a PNG file";
                return std::nullopt;
            }
            o.screenshot = std::string(v);
        } else if (arg == "--at") {
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, o.screenshotAt)) {
                error = "--at expects a number of seconds >= 0, got '" + Excerpt(v) + "'";
                return std::nullopt;
            }
            sawAt = true;
        } else if (arg == "--width" || arg == "--height") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            // Both options share this branch and its limits; the option's name then picks the
            // field to write.
            if (!ParseInt(v, 64, 16384, n)) {
                error = std::string(arg) + " expects a number of pixels from 64 to 16384, got '" +
                        Excerpt(v) + "'";
                return std::nullopt;
            }
            (arg == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else {
            // Options are matched whole, so "--seconds=5" ends up here too. The argument can be
            // anything, so it is echoed through Excerpt.
            error = "unknown argument '" + Excerpt(arg) + "'";
            return std::nullopt;
        }
    }
    if (sawAt && o.screenshot.empty()) {
        error = "--at needs --screenshot";
        return std::nullopt;
    }
    // Tests the count, not the option's presence: "--allies 0" is accepted with any scene.
    if (o.allies > 0 && o.scene != "arena") {
        error = "--allies needs --scene arena";
        return std::nullopt;
    }
    if (!o.enemies.empty() && o.scene != "arena") {
        error = "--enemies needs --scene arena";
        return std::nullopt;
    }
    // Since --enemies and a non-zero --allies require the arena scene, this keeps them from being
    // combined with --mission as well.
    if (o.mission > 0 && !o.scene.empty()) {
        error = "--mission starts its own scene; leave out --scene";
        return std::nullopt;
    }
    // Either a scene or a mission will do; the check above has already ruled out both together.
    if (sawSuit && o.scene.empty() && o.mission == 0) {
        error = "--suit needs --scene";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.headless) {
        error =
            "--screenshot draws through the window renderer: run it without --headless (under Xvfb when "
            "there "
            "is no display)";
        return std::nullopt;
    }
    // --headless and --content-dir are let through, as they change how or with which data the
    // replay is shown. The seed is tested by its flag, so even an explicit "--seed 1" is refused.
    if (!o.replay.empty()) {
        // The recording says how the run starts; a replay never touches the player's data folder.
        if (!o.scene.empty() || sawSuit || !o.enemies.empty() || !o.script.empty() || !o.record.empty() ||
            o.bot || o.autoplay || !o.dataDir.empty() || !o.screenshot.empty() || sawSeed) {
            error =
                "--replay starts the run as it was recorded: leave out --scene, --suit, --enemies, --seed, "
                "--script, --record, --bot, --autoplay, --data-dir and --screenshot";
            return std::nullopt;
        }
    }
    // The reverse is fine: --autoplay alone keeps the defaults, from mission 1 to the last.
    if (sawMissions && !o.autoplay) {
        error = "--missions needs --autoplay";
        return std::nullopt;
    }
    // --enemies needs no mention: it has already required --scene arena, which is refused here.
    if (o.autoplay && (!o.scene.empty() || o.mission > 0 || o.bot || !o.script.empty() || sawSuit)) {
        error =
            "--autoplay starts at the title screen and plays the missions itself: leave out --scene, "
            "--mission, --suit, --bot and --script";
        return std::nullopt;
    }
    // Comes after the autoplay check, so --autoplay with --bot gets that message rather than
    // advice to add a scene that --autoplay would refuse.
    if (o.bot && o.scene != "arena") {
        error = "--bot needs --scene arena";
        return std::nullopt;
    }
    if (o.bot && !o.script.empty()) {
        error = "--bot and --script would both drive the suit: choose one";
        return std::nullopt;
    }
    if (!o.script.empty() && !o.screenshot.empty()) {
        error = "--script takes its screenshots with its own screenshot command: leave out --screenshot";
        return std::nullopt;
    }
    return o;
}

}  // namespace bulwark
