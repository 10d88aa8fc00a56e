#pragma once
// The six logical inputs of the suit, in the order of the Keys and Buttons enumerations.

namespace bulwark {

struct UserInput {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool special = false;
};

}  // namespace bulwark
