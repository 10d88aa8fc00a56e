#pragma once
// Where the suit templates are registered: "Suits/Suit0" .. "Suits/Suit4", one per suit index.

#include <string>

namespace bulwark {

inline constexpr int kSuitCount = 5;

inline std::string SuitResourcePath(int suit) {
    return "Suits/Suit" + std::to_string(suit);
}

}  // namespace bulwark
