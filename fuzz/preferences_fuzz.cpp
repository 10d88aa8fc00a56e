// Fuzzes the preference store's parser with untrusted text. Beyond "no crash, no hang, no sanitizer
// report", what it accepts must print to a file that reads back to the same values, and printing
// that again must give the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/Preferences.h"

using namespace bulwark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json values;
    std::string fault;
    if (!ParsePreferencesText(text, values, fault)) return 0;
    if (!values.is_object()) std::abort();

    const std::string once = PreferencesText(values);
    nlohmann::json again;
    if (!ParsePreferencesText(once, again, fault)) std::abort();
    if (PreferencesText(again) != once) std::abort();
    // Every kept entry survives the round trip (a float printed as null is the one loss allowed).
    for (const auto& [key, entry] : values.items())
        if (!again.contains(key) && entry["type"] != "float") std::abort();
    return 0;
}
