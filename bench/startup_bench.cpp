// Start to the first drawn frame of the window, as the game measures it itself (the --log line
// "first frame drawn N ms after the process started", which counts from the kernel's start of the
// process, so dynamic linking is in), with the main thread's CPU over the start-up phases beside it. Each run
// is a fresh process on the same data folder, so the shader cache is warm after the first. Target: under 300
// ms.
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_startup
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The figures of one start: to the first frame, and the window, boot and first-frame parts; and the
// main thread's CPU over all the phases, which a loaded machine stretches less than the wall time.
struct Start {
    double total = -1, window = 0, boot = 0, frame = 0, cpu = 0;
};

// The sum of the CPU figures of the phases line ("name wall/cpu, name wall/cpu, ...").
double PhasesCpu(const char* line) {
    double sum = 0;
    for (const char* at = std::strchr(line, '/'); at; at = std::strchr(at + 1, '/'))
        sum += std::atof(at + 1);
    return sum;
}

Start RunOnce(const std::filesystem::path& folder) {
    const std::string command = std::string("'") + BULWARK_EXECUTABLE + "' --log --data-dir '" +
                                folder.string() + "' --screenshot '" + (folder / "shot.png").string() +
                                "' --at 0 2>&1";
    Start s;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return s;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        if (const char* phases =
                std::strstr(line, "Window: start-up phases in ms (wall/CPU of the main thread): "))
            s.cpu = PhasesCpu(phases +
                              std::strlen("Window: start-up phases in ms (wall/CPU of the main thread): "));
        double total = 0, window = 0, boot = 0, frame = 0;
        if (std::sscanf(
                line,
                "Window: first frame drawn %lf ms after the process started (window and GL %lf ms, boot "
                "%lf ms, first frame %lf ms)",
                &total, &window, &boot, &frame) == 4)
            s.total = total, s.window = window, s.boot = boot, s.frame = frame;
    }
    pclose(out);
    return s;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (const char* d = std::getenv("DISPLAY"); !d || !*d) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const auto folder =
        std::filesystem::temp_directory_path() / ("bulwark-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Start cold = RunOnce(folder);  // fills the shader cache
    std::vector<Start> starts;
    for (auto _ : state) {
        Start s = RunOnce(folder);
        if (s.total < 0) {
            state.SkipWithError("the game printed no first-frame line");
            break;
        }
        starts.push_back(s);
    }
    std::filesystem::remove_all(folder);
    if (starts.empty()) return;
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.total < b.total; });
    const Start& median = starts[starts.size() / 2];
    state.counters["first_frame_ms"] = median.total;
    state.counters["window_ms"] = median.window;
    state.counters["boot_ms"] = median.boot;
    state.counters["frame_ms"] = median.frame;
    state.counters["main_cpu_ms"] = median.cpu;
    state.counters["cold_ms"] = cold.total;
    // The figures go in the message too: a failed run reports no counters, and the CPU figure tells a
    // slow start from a loaded machine.
    if (median.total > 300) {
        char why[160];
        std::snprintf(why, sizeof why,
                      "median start %.0f ms (want under 300): window and GL %.0f, boot %.0f, first frame "
                      "%.0f, main thread CPU %.0f ms",
                      median.total, median.window, median.boot, median.frame, median.cpu);
        state.SkipWithError(why);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
