#pragma once
// The character's inventory: the items found on the character's children (active or not), a default
// loadout (item types with amounts, in order) and the current item. At start the first loadout entry's
// item is equipped (its object shown, the other items' objects hidden).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Item;

struct ItemAmount {
    std::string itemType;
    int amount = 1;
};

class Inventory : public Component {
public:
    std::vector<ItemAmount> defaultLoadout;

    // The equipped item, or null.
    Item* GetCurrentItem() const { return current_.Get(); }
    // The equipped item when it is of that type, else the first carried item of that type.
    Item* GetCurrentItem(std::string_view itemType) const;
    // The carried item of that type, or null.
    Item* GetItem(std::string_view itemType) const;
    // Shows the item of that type and hides the others; false when none is carried.
    bool EquipItem(std::string_view itemType);
    int GetItemCount(std::string_view itemType) const;
    void SetItemCount(std::string_view itemType, int amount);

    void Start() override;

private:
    void Collect() const;
    mutable std::vector<Ref<Item>> items_;
    mutable bool collected_ = false;
    std::vector<ItemAmount> counts_;
    Ref<Item> current_;
};

}  // namespace bulwark
