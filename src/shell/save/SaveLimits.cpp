/*
 * Compares the array lengths of a save record with SaveLimits and describes the first one found
 * too long. CheckSaveLimits tests the suit count first, then the root's own arrays, then those of
 * the suits in order through CheckArrays; an empty string means nothing exceeded a limit.
 */
#include "shell/save/SaveLimits.h"

#include <string_view>
#include <type_traits>
#include <vector>

namespace bulwark::nrbf {
namespace {

std::string TooMany(const std::string& path, size_t size, size_t limit) {
    return path + " has " + std::to_string(size) + " entries, more than " + std::to_string(limit);
}

template <class Rec>
std::string CheckArrays(const Rec& rec, const std::string& prefix) {
    std::string fault;
    Rec::ForEachField(rec, [&](std::string_view name, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::vector<int32_t>> || std::is_same_v<T, std::vector<float>>) {
            // The lambda can't stop ForEachField, so the empty test keeps the first fault from
            // being overwritten by a later one. Exactly 1024 entries still pass.
            if (fault.empty() && field.size() > SaveLimits::kMaxArrayLength)
                fault = TooMany(prefix + std::string(name), field.size(), SaveLimits::kMaxArrayLength);
        }
    });
    return fault;
}

}  // namespace

std::string CheckSaveLimits(const GameSaves& saves) {
    if (saves.playerProperties.size() > SaveLimits::kMaxSuits)
        return TooMany("playerProperties", saves.playerProperties.size(), SaveLimits::kMaxSuits);
    if (std::string fault = CheckArrays(saves, ""); !fault.empty()) return fault;
    for (size_t i = 0; i < saves.playerProperties.size(); ++i) {
        const std::string prefix = "playerProperties[" + std::to_string(i) + "].";
        if (std::string fault = CheckArrays(saves.playerProperties[i], prefix); !fault.empty()) return fault;
    }
    return {};
}

}  // namespace bulwark::nrbf
