#pragma once
// The shoulder-weapon panel's marker; it carries no behaviour.

#include "platform/core/Component.h"

namespace bulwark {

class SecondaryWeaponPanel : public Component {};

}  // namespace bulwark
