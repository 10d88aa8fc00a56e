// Marks of the start-up phases: milliseconds since the kernel started the process and of the marking
// thread's CPU, so a slow start shows where its time went and whether it worked or waited (the window
// prints them with --log at its first frame).
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/App.h"

namespace bulwark {

namespace {

struct Mark {
    const char* phase = nullptr;
    double at = 0;
    double cpu = 0;
};
// A fixed table: marks are few and come from the main thread only.
constexpr int kMaxMarks = 24;
Mark gMarks[kMaxMarks];
int gCount = 0;

}  // namespace

double MillisecondsSinceProcessStart() {
    std::ifstream file("/proc/self/stat");
    std::string stat;
    std::getline(file, stat);
    // Fields after the command name (which may hold spaces) start at the third; the start time is the 22nd.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    timespec now{};
    if (field.empty() || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started) * 1000.0;
}

void MarkStartupPhase(const char* phase) {
    if (gCount >= kMaxMarks) return;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    gMarks[gCount++] = {phase, MillisecondsSinceProcessStart(),
                        static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) * 1e-6};
}

std::string StartupPhases() {
    std::string out;
    double last = 0, lastCpu = 0;
    char line[96];
    for (int i = 0; i < gCount; ++i) {
        std::snprintf(line, sizeof line, "%s%s %.0f/%.0f", i ? ", " : "", gMarks[i].phase,
                      gMarks[i].at - last, gMarks[i].cpu - lastCpu);
        out += line;
        last = gMarks[i].at;
        lastCpu = gMarks[i].cpu;
    }
    return out;
}

}  // namespace bulwark
