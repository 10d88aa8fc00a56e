#pragma once
// The engine's log output. The game switches it off at start-up; `--log` switches it on again.
// Every line is also kept in a bounded history (even while output is off) so scripts and tests can
// ask whether a line was written.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/LogHistory.h"

namespace bulwark {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Output to stderr (the engine's log output). History is kept either way.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // True when a line equal to `text` was written since the last ClearHistory.
    static bool Contains(std::string_view text);
    // True when some line contains `fragment`.
    static bool ContainsFragment(std::string_view fragment);
    static size_t Count(std::string_view text);
    static const LogHistory& History();
    static void ClearHistory();

    // Optional extra sink (for example the script runner); empty function removes it.
    static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
};

}  // namespace bulwark
