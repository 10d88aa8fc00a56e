#pragma once
// What the suit's contacts and abilities need of the item inventory on the suit: the item records,
// the slots with their pictures and the selection. ItemInventory (mission) derives from it next to
// Component, so its items, itemImages and selectedItem are these ones.

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;
struct Sprite;
namespace ui {
class Image;
}

// An item to be added: what a power-up or the scene hands to the inventory.
struct InventoryItemData {
    bool isStackable = false;
    std::shared_ptr<Sprite> sprite;
    ItemType itemType = ItemType::SPEED;
    // The count a stackable item brings.
    int amount = 0;
    // The charge one item brings.
    int percentage = 0;
    int currentPercentage = 0;
};

// One slot of the strip, made from an InventoryItemData.
struct InventoryObj {
    bool isStackable = false;
    std::shared_ptr<Sprite> sprite;
    ItemType itemType = ItemType::SPEED;
    int amount = 0;
    int percentage = 0;
    // The slot's charge, 0 to 100.
    float currentPercentage = 0;
    // The slot's position in the strip.
    int inventoryIndex = 0;
};

class SuitInventory {
public:
    virtual ~SuitInventory() = default;

    // One slot picture per slot, in the order of items.
    std::vector<Ref<ui::Image>> itemImages;
    std::vector<InventoryObj> items;
    int selectedItem = 0;

    virtual void AddItem(const InventoryItemData& itemToAdd) = 0;
    virtual void RemoveItem(int index) = 0;

    // The inventory on the suit's object, or null.
    static SuitInventory* Of(const GameObject& suit);
};

}  // namespace bulwark
