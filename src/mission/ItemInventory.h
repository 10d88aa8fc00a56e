#pragma once
// The suit's item strip in the HUD: one slot per item kind, a stackable item counting up ("x3"), a
// charged one filling a bar to 100. The HUD's arrows (and a swipe over the panel) move the selection,
// and the strip slides so the selected slot sits under the panel's focus frame.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "player/SuitInventory.h"

namespace bulwark {

class GameStatus;
class RigidbodyCharacterController;
class SwipeRecognizer;
enum class SwipeDirection;
class Transform;

class ItemInventory : public Component, public SuitInventory {
public:
    // The HUD's strip that holds the slot pictures (copies of "InventoryImage").
    Ref<Transform> inventoryImageContainer;
    Ref<RigidbodyCharacterController> rigidBodyCharacterController;
    Ref<Transform> leftIndicator;
    Ref<Transform> rightIndicator;
    GameStatus* gameStatus = nullptr;
    // The index of the slot added last.
    int itemIndex = 0;
    // Pixels between two slots along the strip (content).
    float slotSpacing = 140;
    // Seconds the strip takes to slide to the selection.
    float slideTime = 0.5f;
    // Each item kind's picture and tint in the strip, by ItemType (content); an item that brings its
    // own picture keeps it.
    struct ItemLook {
        std::shared_ptr<Sprite> sprite;
        Color color = Color::White();
    };
    std::vector<ItemLook> itemLooks;

    ItemInventory();
    ~ItemInventory() override;
    void Start() override;
    void OnDestroy() override;

    void AddItem(const InventoryItemData& itemToAdd) override;
    void RemoveItem(int index) override;
    void LeftItem();
    void RightItem();
    void Reinitialize();
    void DisableInventoryFocus();
    void CheckForIndicators() {}

private:
    // Slides the strip to the selection and stops the flight and damage abilities.
    void ReAim();
    ui::Image* MakeSlotPicture(const InventoryObj& slot, int position);
    void ShowCount(int index);
    void HandleSwipe(SwipeDirection direction);

    std::unique_ptr<SwipeRecognizer> swipe_;
};

}  // namespace bulwark
