/*
 * Turns the walking suit's trigger contacts into menu actions. Spawn copies a suit's template and
 * hands it to the camera, Awake ties it to the joystick, the camera and the saved skin, and the
 * trigger handlers read the tag of the zone entered or left and call the title, upgrade or
 * tutorial screen. The handlers work on the live save record, and clearing `walks` turns off the
 * handlers and the keyboard input alike.
 */
#include "menus/MenuDummy.h"
#include "menus/TitleScreenController.h"
#include "menus/TutorialMenuController.h"

#include "menus/ArmorTrigger.h"
#include "menus/MenuCamera.h"
#include "menus/ProgressRules.h"
#include "menus/SkinController.h"
#include "menus/UpgradeScreenController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Resources.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

std::string MenuDummy::ResourcePath(int32_t suit) {
    return "MenuDummies/Suit" + std::to_string(suit);
}

MenuDummy* MenuDummy::Spawn(World& world, int32_t suit, const Vec3& position, const Quat& rotation) {
    const std::string path = ResourcePath(suit);
    const Template* tmpl = Resources::LoadTemplate(path);
    if (!tmpl) {
        Log::Error("no menu dummy at " + path);
        return nullptr;
    }
    GameObject* copy = world.Instantiate(*tmpl, position, rotation);
    MenuDummy* dummy = copy ? copy->GetComponent<MenuDummy>() : nullptr;
    // Following starts while the copy still stands at its spawn pose, so the camera's shift is
    // measured from there.
    if (dummy)
        if (GameObject* cam = world.Find("PlayerCam"))
            if (auto* menuCamera = cam->GetComponent<MenuCamera>()) menuCamera->Follow(&dummy->transform());
    return dummy;
}

MenuDummy* MenuDummy::Live(World& world) {
    // Standing models carry the same component, so the first one found may not be the walker.
    for (MenuDummy* d : world.FindObjectsOfType<MenuDummy>())
        if (d->walks) return d;
    return nullptr;
}

void MenuDummy::Awake() {
    if (GameController* gc = GameController::current.Get()) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }
    controller_ = GetComponent<RigidbodyCharacterController>();
    if (RigidbodyCharacterController* c = controller_.Get()) {
        if (GameObject* stick = world().Find("New Joystick")) c->joystick = stick->GetComponent<Joystick>();
        if (GameObject* cam = world().Find("PlayerCam")) c->lookSource = &cam->transform();
    }
    // The skin comes from the save's entry for this copy's own suit, which need not be the
    // equipped one.
    if (gameStatus && gameConfig)
        if (const GameSaves::PlayerProperties* up = At(gameStatus->gameSaves.playerProperties, suit))
            SkinController::DressSuit(gameObject(), *gameConfig, suit, up->selectedSkin);
}

void MenuDummy::Update() {
    RigidbodyCharacterController* c = controller_.Get();
    // The keyboard axes are written only when Awake attached no joystick.
    if (!c || c->joystick || !walks) return;
    c->SetInputVector({Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")});
}

UpgradeScreenController* MenuDummy::Screen() {
    if (!upgradeScreenController)
        upgradeScreenController = world().FindObjectOfType<UpgradeScreenController>();
    return upgradeScreenController.Get();
}

void MenuDummy::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    GameSaves* saves = gameStatus ? &gameStatus->gameSaves : nullptr;
    if (!saves || !walks) return;
    if (zone.CompareTag("StartZone")) {
        // The flag lets a second contact with the zone pass without showing the button again; in
        // the menu tutorial the button is not offered.
        if (saves->tutorialMenu || inStartZone) return;
        inStartZone = true;
        ForEachScreen<TitleScreenController>(world(), [](TitleScreenController& t) { t.ShowPlayButton(); });
    } else if (zone.CompareTag("AutoStart")) {
        // The title screen starts the mission when it is there; the upgrade screen otherwise.
        if (ForEachScreen<TitleScreenController>(
                world(), [](TitleScreenController& t) { t.PlayButtonPressed(); }) == 0)
            if (UpgradeScreenController* screen = Screen()) screen->PlayButtonPressed();
    } else if (zone.CompareTag("ArmorIndexZone")) {
        ArmorTrigger* showcase = zone.GetComponent<ArmorTrigger>();
        // The equipped suit's own showcase opens nothing.
        if (!showcase || showcase->armorNr == saves->currentPlayer) return;
        if (!gameConfig || !InRange(gameConfig->playerProperties, showcase->armorNr)) return;
        // Set before the panel opens, because the chosen suit is passed through the save record
        // and not as an argument. MenuCamera::CharacterScreen reads it there too.
        saves->currentMenuPlayer = showcase->armorNr;
        if (UpgradeScreenController* screen = Screen()) screen->WeaponsUpgradePanelIn();
    } else if (zone.CompareTag("CoverArrow")) {
        if (saves->tutorialMenu)
            ForEachScreen<TutorialMenuController>(world(),
                                                  [](TutorialMenuController& t) { t.NextTutorialStep(); });
        // The arrow goes after the first touch, in or out of the tutorial.
        zone.SetActive(false);
    }
}

void MenuDummy::OnTriggerExit(Collider& other) {
    GameObject& zone = other.gameObject();
    GameSaves* saves = gameStatus ? &gameStatus->gameSaves : nullptr;
    if (!saves || !walks) return;
    if (zone.CompareTag("StartZone")) {
        // An entry that was ignored, as during the tutorial, left the flag false, so there is no
        // button to hide.
        if (!inStartZone) return;
        inStartZone = false;
        ForEachScreen<TitleScreenController>(world(), [](TitleScreenController& t) { t.HidePlayButton(); });
    } else if (zone.CompareTag("ArmorIndexZone")) {
        // Stepping away does not close the panel while the tutorial runs.
        if (saves->tutorialMenu) return;
        if (UpgradeScreenController* screen = Screen()) screen->WeaponsUpgradePanelOut();
    }
}

}  // namespace bulwark
