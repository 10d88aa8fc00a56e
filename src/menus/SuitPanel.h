#pragma once
// The suit panel's marker; it carries no behaviour.

#include "platform/core/Component.h"

namespace bulwark {

class SuitPanel : public Component {};

}  // namespace bulwark
