// The bulwark executable: a window where there is a display, or the headless mode for tests and bots.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/App.h"

namespace bulwark {
namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

}  // namespace
}  // namespace bulwark

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(bulwark::AppUsage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    auto options = bulwark::ParseAppOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "bulwark: %s\n%s", error.c_str(), bulwark::AppUsage().c_str());
        return 2;
    }
    // A replay without a display is played headless: it reaches the same end either way.
    if (!options->headless && !options->replay.empty() && !bulwark::HasDisplay()) options->headless = true;
    // Without a display the video layer would fall back to an off-screen driver and the game would run
    // where nobody sees it. An off-screen driver asked for by name is honoured.
    if (!options->headless && !bulwark::HasDisplay()) {
        std::fputs(
            "bulwark: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set): run with "
            "--headless, or under a virtual display such as xvfb-run\n",
            stderr);
        return 2;
    }
    try {
        return options->headless ? bulwark::RunHeadless(*options) : bulwark::RunWindow(*options);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "bulwark: %s\n%s", e.what(), bulwark::AppUsage().c_str());
        return 2;
    } catch (const std::exception& e) {
        // Designer data that does not validate, and other start-up failures.
        std::fprintf(stderr, "bulwark: %s\n", e.what());
        return 1;
    }
}
