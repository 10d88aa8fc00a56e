#include "platform/core/Log.h"

#include <cstdio>

namespace bulwark {
namespace {
constexpr size_t kHistoryLimit = 20000;
struct LogState {
    bool enabled = true;
    std::deque<std::string> history;
    std::function<void(LogLevel, std::string_view)> sink;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    s.history.emplace_back(text);
    if (s.history.size() > kHistoryLimit) s.history.pop_front();
    if (s.sink) s.sink(level, text);
    if (!s.enabled) return;
    const char* prefix = level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warning] " : "");
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::IsEnabled() { return State().enabled; }

bool Log::Contains(std::string_view text) {
    for (const auto& line : State().history)
        if (line == text) return true;
    return false;
}

bool Log::ContainsFragment(std::string_view fragment) {
    for (const auto& line : State().history)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::Count(std::string_view text) {
    size_t n = 0;
    for (const auto& line : State().history)
        if (line == text) ++n;
    return n;
}

const std::deque<std::string>& Log::History() {
    return State().history;
}
void Log::ClearHistory() {
    State().history.clear();
}
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) { State().sink = std::move(sink); }

}  // namespace bulwark
