/*
 * Items are gathered from the children on first use and then found by type; amounts live in a
 * separate list, so a type can have a count without an item.
 */
#include "platform/character/Inventory.h"

#include "platform/character/Item.h"
#include "platform/core/World.h"

namespace bulwark {

void Inventory::Collect() const {
    // The search runs once, so items attached later are not found. It is lazy so that lookups also
    // work before Start.
    if (collected_) return;
    collected_ = true;
    items_.clear();
    for (Item* i : gameObject().GetComponentsInChildren<Item>(true))
        items_.emplace_back(i);
}

Item* Inventory::GetItem(std::string_view itemType) const {
    Collect();
    for (const Ref<Item>& r : items_)
        if (Item* i = r.Get(); i && i->itemType == itemType) return i;
    return nullptr;
}

Item* Inventory::GetCurrentItem(std::string_view itemType) const {
    if (Item* c = current_.Get(); c && c->itemType == itemType) return c;
    return GetItem(itemType);
}

bool Inventory::EquipItem(std::string_view itemType) {
    Item* chosen = GetItem(itemType);
    if (!chosen) return false;
    // Hides by type: a second item of the chosen type keeps its state.
    for (const Ref<Item>& r : items_)
        if (Item* i = r.Get(); i && i->itemType != chosen->itemType) i->gameObject().SetActive(false);
    chosen->gameObject().SetActive(true);
    current_ = chosen;
    return true;
}

int Inventory::GetItemCount(std::string_view itemType) const {
    for (const ItemAmount& a : counts_)
        if (a.itemType == itemType) return a.amount;
    return 0;
}

void Inventory::SetItemCount(std::string_view itemType, int amount) {
    for (ItemAmount& a : counts_)
        if (a.itemType == itemType) {
            a.amount = amount;
            return;
        }
    counts_.push_back({std::string(itemType), amount});
}

void Inventory::Start() {
    // Replaces the whole list, so counts set before Start are lost, while an item equipped before
    // it stays current.
    counts_ = defaultLoadout;
    if (!current_ && !defaultLoadout.empty()) EquipItem(defaultLoadout.front().itemType);
}

}  // namespace bulwark
