/*
 * Sends each log line to the history, an optional sink and stderr, in that order. The switch set
 * by SetEnabled governs stderr alone. The searches walk the same history, so they see lines
 * written while output was off, up to what its bounds still hold.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace bulwark {
namespace {
struct LogState {
    bool enabled = true;
    LogHistory history;
    std::function<void(LogLevel, std::string_view)> sink;
};
// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Stored before the sink runs, so a sink that searches the history finds this line.
    s.history.Append(text);
    if (s.sink) s.sink(level, text);
    if (!s.enabled) return;
    const char* prefix =
        level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warning] " : "");
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::IsEnabled() {
    return State().enabled;
}

bool Log::Contains(std::string_view text) {
    const LogHistory& h = State().history;
    for (size_t i = 0; i < h.size(); ++i)
        if (h.View(i) == text) return true;
    return false;
}

bool Log::ContainsFragment(std::string_view fragment) {
    const LogHistory& h = State().history;
    // An empty fragment matches any line, so the answer is then true unless the history is empty.
    for (size_t i = 0; i < h.size(); ++i)
        if (h.View(i).find(fragment) != std::string_view::npos) return true;
    return false;
}

size_t Log::Count(std::string_view text) {
    const LogHistory& h = State().history;
    size_t n = 0;
    for (size_t i = 0; i < h.size(); ++i)
        if (h.View(i) == text) ++n;
    return n;
}

const LogHistory& Log::History() {
    return State().history;
}
void Log::ClearHistory() {
    State().history.Clear();
}
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) {
    State().sink = std::move(sink);
}

}  // namespace bulwark
