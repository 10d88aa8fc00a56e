/*
 * Keeps the suit's collected items as slots and draws them on the HUD strip. The slot list and the
 * picture list share one index, so adding, removing and rebuilding must change both together.
 * Start finds the indicators and registers the swipe recognizer, and OnDestroy unregisters it.
 * Swipes, arrow calls, a new kind and removals all change the selection and then go through ReAim,
 * which slides the strip and stops the two abilities.
 */
#include "mission/ItemInventory.h"

#include <algorithm>
#include <memory>
#include <string>

#include "mission/InGameController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/SwipeRecognizer.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/GameController.h"

namespace bulwark {

namespace {

// The flight and damage-boost slots of the suit's ability list, stopped when the selection moves.
constexpr int kFlightAbility = 3;
constexpr int kDamageAbility = 4;

// A missing child comes back as null, and the callers test for it, so a picture template without a
// count or a bar still works.
GameObject* ChildObject(const ui::Image& picture, int index) {
    Transform* t = picture.transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Both are defined here because the header only forward-declares SwipeRecognizer, and destroying
// the unique_ptr needs the complete type.
ItemInventory::ItemInventory() = default;
ItemInventory::~ItemInventory() = default;

void ItemInventory::Start() {
    if (!rigidBodyCharacterController)
        rigidBodyCharacterController = GetComponent<RigidbodyCharacterController>();
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    // The panel is the strip's grandparent; its children 2 and 1 are the indicators.
    Transform* strip = inventoryImageContainer.Get();
    Transform* panel = strip && strip->parent() ? strip->parent()->parent() : nullptr;
    if (panel) {
        if (!rightIndicator) rightIndicator = panel->GetChild(1);
        if (!leftIndicator) leftIndicator = panel->GetChild(2);
    }
    // The strip's own parent is itself a child of the panel and may sit at index 1 or 2. Hiding it
    // would hide the whole strip, so it is skipped.
    for (Transform* indicator : {leftIndicator.Get(), rightIndicator.Get()})
        if (indicator && strip && indicator != strip->parent()) indicator->gameObject().SetActive(false);

    swipe_ = std::make_unique<SwipeRecognizer>();
    SwipeRecognizer* swipe = swipe_.get();
    swipe->minimumDistance = 0.1f;
    if (panel)
        if (auto* rect = panel->gameObject().GetComponent<ui::RectTransform>()) {
            // The filter can be called long after Start, so it holds a Ref and tests it. With the
            // rectangle gone it accepts no stroke.
            Ref<ui::RectTransform> view = rect;
            swipe->view = [view](Vec2 p) { return view && view->screenRect().Contains(p); };
        }
    swipe->onSwipe.Add(this, &ItemInventory::HandleSwipe);
    SwipeGestures::Of(world()).Register(*swipe);
}

void ItemInventory::OnDestroy() {
    if (!swipe_) return;
    // The registry was given a reference to the recognizer, so it must let go before the object is
    // freed.
    SwipeGestures::Of(world()).Unregister(*swipe_);
    swipe_.reset();
}

void ItemInventory::HandleSwipe(SwipeDirection direction) {
    // A stroke to the left brings the next slot in, as the strip moves with the finger.
    if (direction == SwipeDirection::Left)
        RightItem();
    else if (direction == SwipeDirection::Right)
        LeftItem();
}

ui::Image* ItemInventory::MakeSlotPicture(const InventoryObj& slot, int position) {
    Transform* strip = inventoryImageContainer.Get();
    GameObject* picture = strip ? world().Instantiate("InventoryImage", strip) : nullptr;
    ui::Image* image = picture ? picture->GetComponent<ui::Image>() : nullptr;
    // The entry is added even when the picture could not be made. Without the empty entry, later
    // pictures would sit one index before their items.
    itemImages.emplace_back(image);
    if (!picture) return nullptr;
    picture->transform().SetLocalPosition(Vec3{slotSpacing * static_cast<float>(position + 1), 0, 0});
    if (image) {
        const size_t kind = static_cast<size_t>(slot.itemType);
        const ItemLook* look = kind < itemLooks.size() ? &itemLooks[kind] : nullptr;
        // The item's own picture wins over the one for its kind, but the kind's tint is applied in
        // either case.
        image->SetSprite(slot.sprite ? slot.sprite : look ? look->sprite : nullptr);
        if (look) image->SetColor(look->color);
    }
    if (GameObject* count = image ? ChildObject(*image, 0) : nullptr) count->SetActive(slot.isStackable);
    if (GameObject* bar = image ? ChildObject(*image, 1) : nullptr) {
        bar->SetActive(!slot.isStackable);
        if (auto* slider = bar->GetComponent<ui::Slider>())
            slider->SetValueWithoutNotify(slot.currentPercentage);
    }
    return image;
}

void ItemInventory::ShowCount(int index) {
    const InventoryObj& slot = items[static_cast<size_t>(index)];
    ui::Image* image = itemImages[static_cast<size_t>(index)].Get();
    if (!image) return;
    if (GameObject* count = ChildObject(*image, 0))
        if (auto* text = count->GetComponent<ui::Text>()) text->SetText("x" + std::to_string(slot.amount));
    if (GameObject* bar = ChildObject(*image, 1))
        if (auto* slider = bar->GetComponent<ui::Slider>())
            slider->SetValueWithoutNotify(slot.currentPercentage);
}

// A kind already held only updates its slot and leaves the selection alone. A stackable slot gains
// one, and a charged slot gains its own stored percentage, so 80 plus 50 stops at 100. A new kind
// gets a slot at the end.
void ItemInventory::AddItem(const InventoryItemData& itemToAdd) {
    for (size_t i = 0; i < items.size(); ++i) {
        InventoryObj& slot = items[i];
        if (slot.itemType != itemToAdd.itemType) continue;
        if (slot.isStackable)
            slot.amount += 1;
        else
            slot.currentPercentage =
                std::clamp(slot.currentPercentage + static_cast<float>(slot.percentage), 0.0f, 100.0f);
        ShowCount(static_cast<int>(i));
        return;
    }
    InventoryObj slot;
    slot.isStackable = itemToAdd.isStackable;
    slot.sprite = itemToAdd.sprite;
    slot.itemType = itemToAdd.itemType;
    slot.amount = itemToAdd.amount;
    slot.percentage = itemToAdd.percentage;
    slot.currentPercentage = static_cast<float>(std::clamp(itemToAdd.percentage, 0, 100));
    slot.inventoryIndex = static_cast<int>(items.size());
    items.push_back(slot);
    // The picture comes before ShowCount, which reads the picture list at this index.
    MakeSlotPicture(slot, slot.inventoryIndex);
    itemIndex = slot.inventoryIndex;
    ShowCount(itemIndex);
    // The selection follows the item just added.
    selectedItem = itemIndex;
    ReAim();
}

void ItemInventory::LeftItem() {
    selectedItem = std::max(selectedItem - 1, 0);
    ReAim();
}

void ItemInventory::RightItem() {
    // The inner max keeps the upper bound at 0 for an empty strip; without it the clamp would get
    // a bound of -1, below its lower one.
    selectedItem = std::clamp(selectedItem + 1, 0, std::max(static_cast<int>(items.size()) - 1, 0));
    ReAim();
}

// With slots 0 to 2 and slot 2 selected, removing slot 0 selects 1, which is the same item.
// Removing slot 2 also selects 1, now its neighbour. An index out of range changes nothing.
void ItemInventory::RemoveItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    // A slot before the selection moves the selection with its item; removing the selected last slot
    // selects the one before it.
    if (index < selectedItem || (index == selectedItem && index == static_cast<int>(items.size()) - 1))
        selectedItem = std::max(selectedItem - 1, 0);
    items.erase(items.begin() + index);
    if (static_cast<size_t>(index) < itemImages.size()) {
        if (ui::Image* picture = itemImages[static_cast<size_t>(index)].Get())
            world().Destroy(&picture->gameObject());
        itemImages.erase(itemImages.begin() + index);
    }
    // Both lists are already shortened, so index i names the same slot in each. The slots after
    // the gap move one step to the left.
    for (size_t i = static_cast<size_t>(index); i < items.size(); ++i) {
        items[i].inventoryIndex -= 1;
        if (i < itemImages.size())
            if (ui::Image* picture = itemImages[i].Get())
                picture->transform().SetLocalPosition(Vec3{slotSpacing * static_cast<float>(i + 1), 0, 0});
    }
    itemIndex = std::max(static_cast<int>(items.size()) - 1, 0);
    ReAim();
}

// Rebuilds the pictures from the items, for a strip that holds none of them yet or holds stale
// ones. The picture list is emptied first because MakeSlotPicture appends to it.
void ItemInventory::Reinitialize() {
    if (Transform* strip = inventoryImageContainer.Get()) ClearChildren(*strip);
    itemImages.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].inventoryIndex = static_cast<int>(i);
        MakeSlotPicture(items[i], static_cast<int>(i));
        ShowCount(static_cast<int>(i));
    }
    selectedItem = 0;
    ReAim();
}

// Slot n sits at (n + 1) steps and the strip moves back n steps. With a step of 140, slot 2 is at
// 420 and the strip at -280, so it shows at 140, where slot 0 shows with the strip at 0. Ignoring
// the time scale lets the slide run during a pause. The abilities stop even if the selection
// stayed at an end.
void ItemInventory::ReAim() {
    if (Transform* strip = inventoryImageContainer.Get())
        QuickTween::MoveLocalX(strip->gameObject(), static_cast<float>(selectedItem) * -slotSpacing,
                               slideTime)
            .SetIgnoreTimeScale(true);
    if (RigidbodyCharacterController* c = rigidBodyCharacterController.Get()) {
        if (c->abilityCount() > kFlightAbility) c->TryStopAbility(kFlightAbility);
        if (c->abilityCount() > kDamageAbility) c->TryStopAbility(kDamageAbility);
    }
    DisableInventoryFocus();
}

void ItemInventory::DisableInventoryFocus() {
    Transform* strip = inventoryImageContainer.Get();
    Transform* panel = strip ? strip->parent() : nullptr;
    Transform* focus = panel ? panel->GetChild(0) : nullptr;
    // The focus frame's highlight (a tint) goes; its own colour stays.
    if (auto* image = focus ? focus->gameObject().GetComponent<ui::Image>() : nullptr)
        image->CrossFadeColor(Color::White(), 0, true);
}

}  // namespace bulwark
