/*
 * Sells and equips skins for the current suit. A skin button's static event reaches SkinSelect,
 * which equips an owned skin at once or shows the price and the buy button for one not yet owned.
 * BuySkin then acts on the `currentPlayer` and `skinIndex` that SkinSelect left behind. Both
 * routes end in Equip, which saves, and Refresh, which dresses the model from the save.
 */
#include "menus/SkinController.h"
#include "menus/TopInfoPanel.h"

#include "menus/ProgressRules.h"
#include "menus/SkinProperties.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/AchievementsManager.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

// Changes nothing if the suit, the skin or its material is unknown, or if the model has fewer than
// two children, since the body is child 1. Renderers wearing a material outside the suit's skin
// list keep it.
void SkinController::DressSuit(GameObject& suitRoot, const GameConfigData& config, int32_t suit,
                               int32_t skin) {
    const GameConfigData::PlayerProperties* p = config.Player(suit);
    const MaterialName* name = config.Skin(suit, skin);
    if (!p || !name || suitRoot.transform().childCount() < 2) return;
    std::shared_ptr<Material> material = Material::Find(*name);
    if (!material) return;
    // Any of the suit's skins is replaced, so a model dressed before can be dressed again.
    for (MeshRenderer* r :
         suitRoot.transform().GetChild(1)->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const std::shared_ptr<Material>& now = r->sharedMaterial();
        if (!now) continue;
        for (const MaterialName& s : p->skins)
            if (now->name == s) {
                r->SetSharedMaterial(material);
                break;
            }
    }
}

// The skin is stored as given, so callers must check its range first. An unknown suit changes
// nothing and saves nothing.
void SkinController::Equip(GameStatus& status, int32_t suit, int32_t skin) {
    GameSaves::PlayerProperties* up = At(status.gameSaves.playerProperties, suit);
    if (!up) return;
    up->selectedSkin = skin;
    up->currentSkin.level = skin;
    SaveProgress(&status);
}

void SkinController::Awake() {
    onSkinSelect.Add(this, &SkinController::SkinSelect);
}

// The event is static and outlives this component, so a handler left behind would be called on a
// destroyed object.
void SkinController::OnDestroy() {
    onSkinSelect.Remove(this, &SkinController::SkinSelect);
    if (ui::Button* b = buyButton.Get()) b->onClick.RemoveListenersOf(this);
}

void SkinController::Start() {
    if (GameController* gc = GameController::current.Get()) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }
    if (gameStatus) currentPlayer = gameStatus->gameSaves.currentPlayer;
    if (ui::Button* b = buyButton.Get()) {
        b->onClick.AddListener(this, &SkinController::BuySkin);
        // Hidden until a skin that isn't owned is selected.
        b->gameObject().SetActive(false);
    }
    Refresh();
}

// Dresses the model in the saved `selectedSkin`, not in `skinIndex`, so looking at the price of an
// unowned skin leaves the model as it was.
void SkinController::Refresh() {
    if (!gameStatus || !gameConfig) return;
    const GameSaves::PlayerProperties* up = At(gameStatus->gameSaves.playerProperties, currentPlayer);
    if (GameObject* model = characterMaterial.Get())
        if (up) DressSuit(*model, *gameConfig, currentPlayer, up->selectedSkin);
}

void SkinController::SkinSelect(SkinProperties* script) {
    if (!script || !gameStatus || !gameConfig) return;
    // Read again on each selection, because the equipped suit may have changed since Start.
    currentPlayer = gameStatus->gameSaves.currentPlayer;
    const GameSaves::PlayerProperties* up = At(gameStatus->gameSaves.playerProperties, currentPlayer);
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(currentPlayer);
    if (!up || !suit || !InRange(suit->skins, script->skinIndex)) return;
    skinIndex = script->skinIndex;
    mat = script->skinMaterial;
    // A skin without an entry in `skinOwned` counts as 0, not owned, and goes on to the price.
    if (ValueAt(up->skinOwned, skinIndex, 0) == 1) {
        Equip(*gameStatus, currentPlayer, skinIndex);
        Refresh();
        if (ui::Button* b = buyButton.Get()) b->gameObject().SetActive(false);
        return;
    }
    if (ui::Text* t = skinPriceText.Get())
        t->SetText(GeneralNumber(ValueAt(suit->skinPrice, skinIndex, 0.0f)));
    if (ui::Button* b = buyButton.Get()) b->gameObject().SetActive(true);
}

void SkinController::BuySkin() {
    if (!gameStatus || !gameConfig) return;
    GameSaves& saves = gameStatus->gameSaves;
    GameSaves::PlayerProperties* up = At(saves.playerProperties, currentPlayer);
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(currentPlayer);
    // Both lists must have an entry here, so a skin whose missing price was shown as 0 can't be
    // bought.
    if (!up || !suit || !InRange(up->skinOwned, skinIndex) || !InRange(suit->skinPrice, skinIndex)) return;
    // The last check, because it spends: when it fails, the skin stays unowned and the buy button
    // stays up.
    if (!SpendMoney(saves, currentPlayer, suit->skinPrice[static_cast<size_t>(skinIndex)])) return;
    up->skinOwned[static_cast<size_t>(skinIndex)] = 1;
    if (ui::Button* b = buyButton.Get()) b->gameObject().SetActive(false);
    if (GameController* gc = GameController::current.Get())
        if (AchievementsManager* a = gc->GetAchievementManager())
            a->SumbitAchievement(AchievementName::achievement_beautifull);
    // Saves as well, so the payment and the ownership set above are kept along with the choice.
    Equip(*gameStatus, currentPlayer, skinIndex);
    Refresh();
    ForEachScreen<TopInfoPanel>(world(), [](TopInfoPanel& t) { t.UpdateMoney(); });
}

}  // namespace bulwark
