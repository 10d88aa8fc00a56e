// The bulwark executable: a window where there is a display, or the headless mode for tests and bots.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/App.h"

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
