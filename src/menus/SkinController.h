#pragma once
// The skin shop of the equipped suit: a skin button shows its price (or equips an owned skin at once),
// the buy button spends the suit's experience (`money`). The choice is kept in both `selectedSkin`
// (what the stage, the overlay and the mission dress the suit in) and `currentSkin`, so the two never
// disagree.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameConfig;
struct GameConfigData;
class GameObject;
class GameStatus;
class Material;
class MeshRenderer;
class SkinProperties;
namespace ui {
class Button;
class Text;
}  // namespace ui

class SkinController : public Component {
public:
    static inline Event<SkinProperties*> onSkinSelect;
    static void TriggerSkinSelectEvent(SkinProperties* script) { onSkinSelect.Raise(script); }

    Ref<GameObject> characterMaterial;  // the suit model dressed in the shop's choice
    Ref<ui::Button> buyButton;
    Ref<ui::Text> skinPriceText;
    GameStatus* gameStatus = nullptr;
    GameConfig* gameConfig = nullptr;
    int32_t currentPlayer = 0;
    int32_t skinIndex = 0;
    std::shared_ptr<Material> mat;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SkinSelect(SkinProperties* script);
    void BuySkin();

    // Dresses a suit model (a suit template's copy: body as second child) in skin `skin` of `suit`.
    static void DressSuit(GameObject& suitRoot, const GameConfigData& config, int32_t suit, int32_t skin);
    // Makes `skin` the suit's skin in the save and saves.
    static void Equip(GameStatus& status, int32_t suit, int32_t skin);

private:
    void Refresh();
};

}  // namespace bulwark
