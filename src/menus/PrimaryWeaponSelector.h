#pragma once
// A selector button of the primary weapon; its click does nothing.

#include "platform/core/Component.h"

namespace bulwark {

class PrimaryWeaponSelector : public Component {};

}  // namespace bulwark
