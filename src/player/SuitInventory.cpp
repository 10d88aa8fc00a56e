/*
 * Finds the inventory by its interface, without naming the concrete component.
 */
#include "player/SuitInventory.h"

#include "platform/core/GameObject.h"

namespace bulwark {

SuitInventory* SuitInventory::Of(const GameObject& suit) {
    return suit.GetComponent<SuitInventory>();
}

}  // namespace bulwark
