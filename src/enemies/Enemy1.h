#pragma once
// An enemy that behaves exactly as the generic one; its template picks the look and the weapons.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class Enemy1 : public GenericEnemy {};

}  // namespace bulwark
