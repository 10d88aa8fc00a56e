/*
 * Runs two timed abilities of one shape: the base start, a refresh of the suit references, the air
 * strike, then a named call to Stop after `duration`. Stop asks the character controller to end
 * the entry at kSpecialAbility rather than ending the ability directly. The inventory variant
 * first takes one unit from the selected slot, and fires even when no unit could be taken.
 */
#include "player/SpecialAbility.h"

#include "platform/character/Inventory.h"
#include "platform/character/Item.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerControllerNew.h"
#include "shell/SafeIndex.h"

namespace bulwark {

namespace {

void StopSpecialEntry(RigidbodyCharacterController* c) {
    if (c) c->StopAbility(PlayerControllerNew::kSpecialAbility);
}

}  // namespace

// ------------------------------------------------------------------------------------------------ special

const NamedOps* SpecialAbility::GetNamedOps() const {
    // The name must match the string StartAbility gives to Invoke; the table builds on the base's,
    // so inherited names stay callable.
    static const NamedOps ops = NamedOps(Ability::GetNamedOps()).Add("Stop", &SpecialAbility::Stop);
    return &ops;
}

void SpecialAbility::StartAbility() {
    Ability::StartAbility();
    // Fills only references still empty, so starting before Start() has run still finds the suit.
    Fetch();
    if (PlayerControllerNew* pc = playerControllerNew.Get()) pc->FireSpecialWeapon();
    Invoke("Stop", duration);
}

void SpecialAbility::AbilityStopped() {
    Ability::AbilityStopped();
}

void SpecialAbility::Stop() {
    StopSpecialEntry(rigidbodyCharacterController.Get());
}

// ------------------------------------------------------------------------------------------------ from the
// inventory

const NamedOps* SpecialWeaponAbility::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Ability::GetNamedOps()).Add("Stop", &SpecialWeaponAbility::Stop);
    return &ops;
}

void SpecialWeaponAbility::StartAbility() {
    Ability::StartAbility();
    Fetch();
    UseSelectedItem();
    if (PlayerControllerNew* pc = playerControllerNew.Get()) pc->FireSpecialWeapon();
    Invoke("Stop", duration);
}

void SpecialWeaponAbility::UseSelectedItem() {
    SuitInventory* inventory = SuitItems();
    // A selection outside the strip names no item: nothing is used up.
    if (!inventory || !InRange(inventory->items, inventory->selectedItem)) return;
    currentItemIndex = inventory->selectedItem;
    InventoryObj& item = inventory->items[static_cast<size_t>(currentItemIndex)];
    item.amount -= 1;
    // Copied after the subtraction, so the record holds the reduced amount.
    currentInventoryObj = item;
    // `item` refers into `items`, which RemoveItem may change, so the count is kept apart for the
    // last log line.
    const int amount = item.amount;
    // An amount of 3 becomes 2 and the label reads "x2"; an amount of 1 becomes 0 and the slot is
    // removed.
    if (amount > 0) {
        if (ui::Image* image = At(inventory->itemImages, currentItemIndex)
                                   ? inventory->itemImages[static_cast<size_t>(currentItemIndex)].Get()
                                   : nullptr)
            if (image->transform().childCount() > 0)
                if (ui::Text* text = image->transform().GetChild(0)->gameObject().GetComponent<ui::Text>())
                    text->SetText("x" + std::to_string(amount));
    } else {
        Log::Info("REMOVESPECIAL");
        inventory->RemoveItem(currentItemIndex);
    }
    Log::Info("CURRENT AMOUNT " + std::to_string(amount));
}

std::string SpecialWeaponAbility::GetDestinationState(int layer) const {
    bool wanted = layer == AbilityLayers::kBase || layer == AbilityLayers::kUpperBody;
    // Other layers join in only when the held item uses them; an empty name means this ability has
    // no state for the layer.
    if (!wanted)
        if (const Inventory* inv = GetComponent<Inventory>())
            if (const Item* item = inv->GetCurrentItem()) wanted = item->UsesLayer(layer);
    return wanted ? std::string("Special Weapon Ability.Movement") : std::string();
}

void SpecialWeaponAbility::Stop() {
    StopSpecialEntry(rigidbodyCharacterController.Get());
}

}  // namespace bulwark
