/*
 * Builds the upgrade and level-select screens in code, from sizes, colours and words held in one
 * UpgradeScreenDef. RegisterProgressContent loads that design and registers the screens, the list
 * lines and one menu dummy per suit as templates. When a screen template is built, ScreenTemplate
 * calls the Build functions, which create objects through the small helpers and store pointers to
 * them in the controllers. Object names, child order and those pointers tie the layout to the
 * controllers, so check their users before moving or renaming a piece. Positions are mostly
 * offsets from the parent's centre, with y growing upwards.
 */
#include "content/ProgressContent.h"

#include <memory>

#include "content/ProgressDefs.h"
#include "content/ShellContent.h"
#include "menus/ArmorTrigger.h"
#include "menus/MenuCamera.h"
#include "menus/MenuDummy.h"
#include "menus/MenuDummySpawner.h"
#include "menus/MissionPanelController.h"
#include "menus/OverlayPanelController.h"
#include "menus/PlayerMenuRotation.h"
#include "menus/PrimaryWeaponPanel.h"
#include "menus/PrimaryWeaponSelector.h"
#include "menus/SecondaryWeaponPanel.h"
#include "menus/SkinController.h"
#include "menus/SkinProperties.h"
#include "menus/SlidingPanel.h"
#include "menus/SpecialWeaponPanel.h"
#include "menus/SuitPanel.h"
#include "menus/UpgradeScreenController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/ButtonTrigger.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {
namespace {

using Json = DataReader::Json;

// Starts as a default-built design and not as null, so the builders can dereference it before
// anything is loaded. They read it when a template is built, not when it is registered, so a
// design loaded later also reaches templates registered earlier.
std::shared_ptr<const UpgradeScreenDef>& Design() {
    static std::shared_ptr<const UpgradeScreenDef> design = std::make_shared<const UpgradeScreenDef>();
    return design;
}

// ------------------------------------------------------------------------------------------- UI pieces

ui::RectTransform& Place(GameObject& o, Vec2 position, Vec2 size) {
    // Both anchors meet at the parent's centre, which makes the size delta the full size and the
    // position an offset from that centre. Rects that must stretch with their parent set their own
    // anchors instead.
    ui::RectTransform& r = ui::EnsureRectTransform(o);
    r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color) {
    GameObject& o = parent.CreateChild(std::move(name));
    Place(o, position, size);
    o.AddComponent<ui::Image>()->SetColor(color);
    return o;
}

GameObject& Empty(GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject& o = parent.CreateChild(std::move(name));
    Place(o, position, size);
    return o;
}

ui::Text& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, const UpgradeScreenDef& d,
                std::string text = {}, int32_t fontSize = 0) {
    GameObject& o = parent.CreateChild(std::move(name));
    Place(o, position, size);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(std::move(text));
    // Zero or less selects the design's normal size. A caller passing d.fontSize - 3 gets 11 from
    // a normal size of 14, but a normal size of 3 gives 0 and so falls back to 3.
    t->fontSize = fontSize > 0 ? fontSize : d.fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    // Labels lie over buttons and panels; as they are no ray target, a press goes to the object
    // beneath.
    t->raycastTarget = false;
    t->SetColor(d.text);
    return *t;
}

// A button reporting to the button events; its label is child 0 ("Text").
ui::Button& Press(GameObject& parent, std::string name, Vec2 position, Vec2 size, const UpgradeScreenDef& d,
                  std::string label, bool reports = true) {
    // The label is added before the caller can attach anything else, which keeps it at child 0,
    // where the builders fetch it with GetChild(0). With reports set to false no ButtonTrigger is
    // added, and the press has to be handled by code that knows the button itself.
    GameObject& o = Box(parent, std::move(name), position, size, d.button);
    auto* b = o.AddComponent<ui::Button>();
    if (reports) o.AddComponent<ButtonTrigger>();
    Label(o, "Text", {0, 0}, size, d, std::move(label));
    return *b;
}

ui::Slider& Bar(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color) {
    GameObject& o = parent.CreateChild(std::move(name));
    Place(o, position, size);
    auto* slider = o.AddComponent<ui::Slider>();
    // The bars show values and are not meant to be dragged.
    slider->SetInteractable(false);
    GameObject& fill = o.CreateChild("Fill");
    ui::RectTransform& r = ui::EnsureRectTransform(fill);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* image = fill.AddComponent<ui::Image>();
    image->SetColor(color);
    image->raycastTarget = false;
    // The slider shows its value through this rect, so the fill starts out stretched over the
    // whole bar with no margin.
    slider->fillRect = &r;
    return *slider;
}

// A labelled stat row: the name on the left, the marker bar and the value bar on the right.
StatBar StatRow(GameObject& panel, const std::string& name, const std::string& caption, float& y, float width,
                const UpgradeScreenDef& d) {
    // For a width of 300 the label is 114 wide and the bar 300 - 114 - 20 = 166. The label then
    // spans -140 to -26 and the bar -26 to 140, which leaves a margin of 10 at each side. The y
    // argument is the caller's cursor: it drops by one row on return, so successive calls stack
    // downwards.
    const float labelWidth = width * 0.38f;
    const float barWidth = width - labelWidth - 20;
    Label(panel, name + "Label", {-width / 2 + 10 + labelWidth / 2, y}, {labelWidth, d.rowHeight}, d,
          caption);
    const Vec2 at{width / 2 - 10 - barWidth / 2, y};
    const Vec2 size{barWidth, d.rowHeight * 0.5f};
    StatBar bar;
    // Both bars share one place and size. The marker is created first, which makes it the earlier
    // sibling with the value bar over it; swapping these two lines would let the marker cover the
    // value.
    bar.marker = &Bar(panel, name + "Marker", at, size, d.marker);
    bar.value = &Bar(panel, name, at, size, d.bar);
    y -= d.rowHeight;
    return bar;
}

SlidingPanel& Slides(GameObject& o, int axis, float out, float time) {
    // The three side panels pass axis 0 with d.slideOut; the bottom menu and the skins panel pass
    // axis 1 with d.bottomSlideOut.
    auto* p = o.AddComponent<SlidingPanel>();
    p->axis = axis;
    p->outOffset = out;
    p->timeForTween = time;
    return *p;
}

// ------------------------------------------------------------------------------------------- screen

void BuildSuitPanel(GameObject& root, UpgradeScreenController& s, const UpgradeScreenDef& d) {
    // The suit, primary and secondary weapon panels all use the d.sidePanel rectangle, so they
    // overlap unless the ones not wanted are slid out.
    GameObject& panel = Box(root, "WeaponsUpgradePanel", d.sidePanel.position, d.sidePanel.size, d.panel);
    panel.AddComponent<SuitPanel>();
    const float w = d.sidePanel.size.x;
    float y = d.sidePanel.size.y / 2 - d.rowHeight;
    s.armorName = &Label(panel, "ArmorName", {0, y}, {w, d.rowHeight}, d, "", d.titleSize);
    y -= d.rowHeight;
    // Has the panel's size and centre, so the y cursor carries on unchanged inside it. The
    // CanvasGroup lets the stats be faded as one block, while the name, the unlock text and the
    // buttons are children of the panel and stay outside that fade.
    GameObject& content = Empty(panel, "ArmorContent", {0, 0}, d.sidePanel.size);
    content.AddComponent<ui::CanvasGroup>();
    s.armorContent = &content;
    s.hitpointsSlider = StatRow(content, "Hitpoints", "ARMOR", y, w, d);
    s.specialSlider = StatRow(content, "Special", "AIR STRIKE", y, w, d);
    s.suitPrimaryDamage = StatRow(content, "PrimaryDamage", "HAND WEAPON", y, w, d);
    s.suitSecondaryDamage = StatRow(content, "SecondaryDamage", "SHOULDER", y, w, d);
    s.suitSecondaryAmmo = StatRow(content, "SecondaryAmmo", "AMMO", y, w, d);
    // Value and caption take half the width each: for w = 300 they are 150 wide, with the value
    // centred at 75 and the caption at -75.
    s.agilityText = &Label(content, "AgilityText", {w / 4, y}, {w / 2, d.rowHeight}, d);
    Label(content, "AgilityLabel", {-w / 4, y}, {w / 2, d.rowHeight}, d, "AGILITY");
    y -= d.rowHeight;
    s.armorLevel = &Label(content, "ArmorLevel", {w / 4, y}, {w / 2, d.rowHeight}, d);
    Label(content, "ArmorLevelLabel", {-w / 4, y}, {w / 2, d.rowHeight}, d, "LEVEL");
    y -= d.rowHeight * 1.2f;
    // Belongs to the panel and not to the content group, so fading the stats does not fade this
    // message. It starts hidden.
    s.unlockText = &Label(panel, "UnlockText", {0, y}, {w, d.rowHeight}, d, d.lockedSuit);
    s.unlockText->gameObject().SetActive(false);
    y -= d.rowHeight * 1.2f;
    const float third = w / 3;
    const Vec2 small{third - 8, d.buttonSize.y};
    s.armorButton = &Press(panel, "ArmorUpgradeButton", {-third, y}, small, d, "+ARMOR");
    s.specialButton = &Press(panel, "SpecialUpgradeButton", {0, y}, small, d, "+STRIKE");
    s.primaryButton = &Press(panel, "SuitPrimaryUpgradeButton", {third, y}, small, d, "+WEAPON");
    // Placed on the same row as the three upgrade buttons and centred over them, so showing it
    // together with them would stack the buttons.
    ui::Button& equip = Press(panel, "EquipButton", {0, y}, {w * 0.6f, d.buttonSize.y}, d, d.equip);
    s.equipButton = &equip;
    // Child 0 is the label made by Press; the price sign is added afterwards and becomes child 1.
    // Adding it earlier would not change that, but reordering the children would break this
    // lookup.
    s.equipButtonText = equip.transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    // Sits just inside the button's right edge: for w = 300 the button reaches 90 from its centre,
    // and the sign is centred at 78 and ends at 85.
    GameObject& sign = Box(equip.gameObject(), "PriceSign", {w * 0.3f - 12, 0}, {14, 14}, d.highlight);
    sign.GetComponent<ui::Image>()->raycastTarget = false;
    s.equipPriceSign = &sign;
    s.weaponsUpgradePanel = &Slides(panel, 0, d.slideOut, d.timeForTween);
}

void BuildPrimaryPanel(GameObject& root, UpgradeScreenController& s, const UpgradeScreenDef& d) {
    GameObject& panel = Box(root, "PrimaryWeaponPanel", d.sidePanel.position, d.sidePanel.size, d.panel);
    const float w = d.sidePanel.size.x;
    float y = d.sidePanel.size.y / 2 - d.rowHeight;
    s.primaryName = &Label(panel, "PrimaryName", {0, y}, {w, d.rowHeight}, d, "", d.titleSize);
    y -= d.rowHeight * 1.5f;
    s.primaryDamageSlider = StatRow(panel, "PrimaryDamage", "DAMAGE", y, w, d);
    s.primaryRateOfFireSlider = StatRow(panel, "PrimaryRateOfFire", "RATE OF FIRE", y, w, d);
    s.primaryAmmoSlider = StatRow(panel, "PrimaryAmmo", "AMMO", y, w, d);
    s.primaryRangeSlider = StatRow(panel, "PrimaryRange", "RANGE", y, w, d);
    s.primaryLevel = &Label(panel, "PrimaryLevel", {w / 4, y}, {w / 2, d.rowHeight}, d);
    Label(panel, "PrimaryLevelLabel", {-w / 4, y}, {w / 2, d.rowHeight}, d, "LEVEL");
    y -= d.rowHeight * 2;
    ui::Button& up = Press(panel, "PrimaryUpgradeButton", {0, y}, {w * 0.6f, d.buttonSize.y}, d, d.upgrade);
    s.primaryUpgradeButton = &up;
    // The label is stored along with the button so that its words can be changed later without
    // searching the children again.
    s.primaryUpgradeText = up.transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    panel.CreateChild("PrimaryWeaponSelector").AddComponent<PrimaryWeaponSelector>();
    s.primaryWeaponPanel = &Slides(panel, 0, d.slideOut, d.timeForTween);
}

void BuildShopPanel(GameObject& root, UpgradeScreenController& s, const UpgradeScreenDef& d) {
    GameObject& panel = Box(root, "SecondaryWeaponPanel", d.sidePanel.position, d.sidePanel.size, d.panel);
    panel.AddComponent<SecondaryWeaponPanel>();
    const float w = d.sidePanel.size.x;
    float y = d.sidePanel.size.y / 2 - d.rowHeight;
    s.secondaryName = &Label(panel, "SecondaryName", {0, y}, {w, d.rowHeight}, d, "", d.titleSize);
    y -= d.rowHeight * 1.5f;
    s.secondaryDamageSlider = StatRow(panel, "SecondaryDamage", "DAMAGE", y, w, d);
    s.secondaryRateOfFireSlider = StatRow(panel, "SecondaryRateOfFire", "RATE OF FIRE", y, w, d);
    s.secondaryAmmoSlider = StatRow(panel, "SecondaryAmmo", "AMMO", y, w, d);
    s.secondaryRangeSlider = StatRow(panel, "SecondaryRange", "RANGE", y, w, d);
    s.secondaryLevel = &Label(panel, "SecondaryLevel", {w / 4, y}, {w / 2, d.rowHeight}, d);
    Label(panel, "SecondaryLevelLabel", {-w / 4, y}, {w / 2, d.rowHeight}, d, "LEVEL");
    y -= d.rowHeight * 2;
    const Vec2 size{w * 0.6f, d.buttonSize.y};
    // The buy and upgrade buttons have the same position and size, so one has to be hidden while
    // the other is in use.
    ui::Button& buy = Press(panel, "SecondaryBuyButton", {0, y}, size, d, " ");
    s.secondaryButton = &buy;
    s.secondaryButtonPrice = buy.transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    // Splits the button between a caption and a price. For a button 180 wide the price text moves
    // from the centre to 45, and the caption below is 90 wide, centred at -45.
    s.secondaryButtonPrice->transform().SetLocalPosition({size.x / 4, 0, 0});
    s.secondaryButtonLabel = &Label(buy.gameObject(), "Label", {-size.x / 4, 0}, {size.x / 2, size.y}, d);
    ui::Button& up = Press(panel, "SecondaryUpgradeButton", {0, y}, size, d, "");
    s.secondaryUpgradeButton = &up;
    s.secondaryUpgradeText = up.transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    s.secondaryWeaponPanel = &Slides(panel, 0, d.slideOut, d.timeForTween);
}

// The skin shop and the two weapon panels bought with experience, on one panel at the side.
void BuildSkinsPanel(GameObject& root, UpgradeScreenController& s, const UpgradeScreenDef& d) {
    GameObject& panel = Box(root, "SkinsPanel", d.skinsPanel.position, d.skinsPanel.size, d.panel);
    const float w = d.skinsPanel.size.x;
    float y = d.skinsPanel.size.y / 2 - d.rowHeight;
    Label(panel, "SkinsTitle", {0, y}, {w, d.rowHeight}, d, "SKINS", d.titleSize);
    y -= d.rowHeight * 1.5f;
    auto* shop = panel.AddComponent<SkinController>();
    const float quarter = w / 4;
    for (int i = 0; i < 4; ++i) {
        // The row is divided into four equal cells. For w = 400 the cells are 100 wide, the
        // centres lie at -150, -50, 50 and 150, and each button is 92 wide, leaving gaps of 8. The
        // caption is one higher than the index, so skin 0 shows "1".
        ui::Button& b = Press(panel, "SkinButton" + std::to_string(i), {-w / 2 + quarter * (i + 0.5f), y},
                              {quarter - 8, d.buttonSize.y}, d, std::to_string(i + 1), false);
        b.gameObject().AddComponent<SkinProperties>()->skinIndex = i;
    }
    y -= d.rowHeight * 1.6f;
    shop->skinPriceText = &Label(panel, "SkinPriceText", {-w / 4, y}, {w / 2, d.rowHeight}, d);
    shop->buyButton =
        &Press(panel, "BuySkinButton", {w / 4, y}, {w / 2 - 10, d.buttonSize.y}, d, "BUY", false);
    y -= d.rowHeight * 1.6f;

    // Two tabs, one panel in front of the other.
    const Vec2 tabSize{w / 2 - 10, d.buttonSize.y * 0.8f};
    // Kept aside because y moves on to the weapon area below, while both tabs are made later and
    // have to share this row.
    const float tabsY = y;
    y -= d.rowHeight * 1.2f;
    // The area's height is the distance from y down to the panel's bottom edge, less 10. With a
    // panel 300 high, y = 20 and rows of 20, h is 160; areaAt then puts the top edge at 30, half a
    // row above y, and the bottom edge at -130, 20 above the panel's edge at -150.
    const float h = d.skinsPanel.size.y / 2 + y - 10;
    const Vec2 area{w - 20, h};
    const Vec2 areaAt{0, y - h / 2 + d.rowHeight / 2};
    // Fills the fields that both weapon panels inherit from WeaponUpgradePanel. The tab is made on
    // the shared panel, so it stays in view when its weapon panel is hidden; everything else goes
    // on o and is measured from o's own centre, which is why the rows start again from h / 2.
    const auto weaponPanel = [&](WeaponUpgradePanel& p, GameObject& o, const std::string& prefix, float tabX,
                                 const std::string& tabLabel) {
        p.levelText = d.levelText;
        p.levelMaxText = d.levelMaxText;
        p.maxText = d.max;
        p.tabButton = &Press(panel, prefix + "Tab", {tabX, tabsY}, tabSize, d, tabLabel, false);
        float row = h / 2 - d.rowHeight;
        p.upgradeLevelText = &Label(o, prefix + "LevelText", {0, row}, {area.x, d.rowHeight}, d);
        row -= d.rowHeight;
        p.damageSlider = &Bar(o, prefix + "Damage", {0, row}, {area.x - 20, d.rowHeight * 0.4f}, d.bar);
        row -= d.rowHeight * 0.6f;
        p.rangeSlider = &Bar(o, prefix + "Range", {0, row}, {area.x - 20, d.rowHeight * 0.4f}, d.bar);
        row -= d.rowHeight * 1.2f;
        p.upgradePriceText =
            &Label(o, prefix + "PriceText", {-area.x / 4, row}, {area.x / 2, d.rowHeight}, d);
        p.upgradeButton = &Press(o, prefix + "UpgradeButton", {area.x / 4, row},
                                 {area.x / 2 - 10, d.buttonSize.y}, d, "BUY", false);
    };
    // Both weapon panels fill the same area. The special one is created first, so the primary one
    // is the later sibling and lies in front. Their tabs stand side by side, primary on the left
    // and special on the right.
    GameObject& special = Box(panel, "SpecialWeaponPanel", areaAt, area, d.marker);
    weaponPanel(*special.AddComponent<SpecialWeaponPanel>(), special, "SpecialWorkshop", w / 4, "AIR STRIKE");
    GameObject& primary = Box(panel, "PrimaryWorkshopPanel", areaAt, area, d.marker);
    weaponPanel(*primary.AddComponent<PrimaryWeaponPanel>(), primary, "PrimaryWorkshop", -w / 4,
                "HAND WEAPON");
    s.skinsPanel = &Slides(panel, 1, d.bottomSlideOut, d.timeForTween);
}

void BuildOverlay(GameObject& root, UpgradeScreenController& s, const UpgradeScreenDef& d) {
    GameObject& overlayRoot = root.CreateChild("OverlayPanel");
    // Stretched over the whole screen with no margin, unlike the fixed-size panels placed on it.
    ui::RectTransform& r = ui::EnsureRectTransform(overlayRoot);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* o = overlayRoot.AddComponent<OverlayPanelController>();
    s.overlayPanel = &overlayRoot;
    s.overlay = o;
    o->texts.skinLevel = d.skinLevel;
    o->texts.locked = d.lockedMission;
    o->secondSkinLevel = d.secondSkinLevel;
    o->skinCount = d.overlaySkins;
    o->currentMissionHighlight = d.highlight;
    o->lockedColor = d.locked;
    o->spriteOn = "Sprites/Menu/SoundOn";
    o->spriteOff = "Sprites/Menu/SoundOff";
    o->musicSpriteOn = "Sprites/Menu/MusicOn";
    o->musicSpriteOff = "Sprites/Menu/MusicOff";

    // The suit's side.
    GameObject& left = Box(overlayRoot, "OverlaySuit", d.overlayLeft.position, d.overlayLeft.size, d.panel);
    const float w = d.overlayLeft.size.x;
    float y = d.overlayLeft.size.y / 2 - d.rowHeight;
    o->nameText = &Label(left, "NameText", {0, y}, {w, d.rowHeight}, d, "", d.titleSize);
    y -= d.rowHeight;
    // The row is split into thirds: the level on the left, the points on the right and the points'
    // caption between them.
    o->levelText = &Label(left, "LevelText", {-w / 3, y}, {w / 3, d.rowHeight}, d);
    o->skillPointsText = &Label(left, "SkillPointsText", {w / 3, y}, {w / 3, d.rowHeight}, d);
    Label(left, "SkillPointsLabel", {0, y}, {w / 3, d.rowHeight}, d, "POINTS");
    y -= d.rowHeight;
    o->levelSlider = &Bar(left, "LevelSlider", {0, y}, {w - 20, d.rowHeight * 0.4f}, d.highlight);
    y -= d.rowHeight * 0.8f;
    o->levelSliderText = &Label(left, "LevelSliderText", {0, y}, {w, d.rowHeight}, d);
    y -= d.rowHeight;
    o->hitpointsSlider = StatRow(left, "OverlayHitpoints", "ARMOR", y, w, d);
    o->specialSlider = StatRow(left, "OverlaySpecial", "AIR STRIKE", y, w, d);
    o->primaryDamageSlider = StatRow(left, "OverlayPrimaryDamage", "HAND WEAPON", y, w, d);
    o->secondaryDamageSlider = StatRow(left, "OverlaySecondaryDamage", "SHOULDER", y, w, d);
    o->secondaryAmmoSlider = StatRow(left, "OverlaySecondaryAmmo", "AMMO", y, w, d);
    o->agilityText = &Label(left, "OverlayAgility", {0, y}, {w, d.rowHeight}, d);
    y -= d.rowHeight * 1.1f;
    // Two buttons share each row, centred at a quarter of the width to either side. For w = 300
    // they are 142 wide and centred at -75 and 75, which leaves a gap of 8 between them.
    const Vec2 half{w / 2 - 8, d.buttonSize.y * 0.8f};
    o->armorButton = &Press(left, "OverlayArmorButton", {-w / 4, y}, half, d, "+ARMOR");
    o->specialButton = &Press(left, "OverlaySpecialButton", {w / 4, y}, half, d, "+STRIKE");
    y -= half.y + 4;
    o->primaryButton = &Press(left, "OverlayPrimaryButton", {-w / 4, y}, half, d, "+WEAPON");
    o->secondaryButton = &Press(left, "OverlaySecondaryButton", {w / 4, y}, half, d, "+SHOULDER");
    y -= half.y + 8;
    ui::Button& leftSkin = Press(left, "LeftSkinButton", {-w / 4, y}, half, d, d.firstSkin);
    o->leftSkinButton = &leftSkin;
    // Puts the mark in the button's upper right corner: its centre is 6 in from both edges and it
    // is 8 wide, so it ends 2 short of them.
    o->leftSkinMark =
        &Box(leftSkin.gameObject(), "Selected", {half.x / 2 - 6, half.y / 2 - 6}, {8, 8}, d.highlight);
    ui::Button& rightSkin = Press(left, "RightSkinButton", {w / 4, y}, half, d, " ");
    o->rightSkinButton = &rightSkin;
    // The left button's label is set once from d.firstSkin, while the right one's is filled in
    // later, so only the right text is handed over.
    o->rightSkinText = rightSkin.transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    o->rightSkinMark =
        &Box(rightSkin.gameObject(), "Selected", {half.x / 2 - 6, half.y / 2 - 6}, {8, 8}, d.highlight);
    y -= half.y;
    o->skinPriceText = &Label(left, "SkinPrice", {w / 4, y}, {w / 2, d.rowHeight * 0.8f}, d);
    y -= d.rowHeight;
    const Vec2 third{w / 3 - 8, d.buttonSize.y * 0.8f};
    // The controller receives the button's image here, to go with the on and off sprite paths set
    // above; the press itself is reported by the ButtonTrigger that Press adds.
    o->audioButton = Press(left, "AudioButton", {-w / 3, y}, third, d, "SFX").GetComponent<ui::Image>();
    o->musicButton = Press(left, "MusicButton", {0, y}, third, d, "MUSIC").GetComponent<ui::Image>();
    Press(left, "PrivacyButton", {w / 3, y}, third, d, "PRIVACY");

    // The model stands in the middle, where the overlay camera shows it.
    Press(overlayRoot, "OverlayBackButton", {0, -d.overlayLeft.size.y / 2 + d.buttonSize.y / 2}, d.buttonSize,
          d, "BACK");

    // The campaign's side: the map, the mission lines and the chosen mission.
    GameObject& right =
        Box(overlayRoot, "OverlayMissions", d.overlayRight.position, d.overlayRight.size, d.panel);
    const float rw = d.overlayRight.size.x;
    GameObject& map = Empty(right, "MenuPanel", {0, 0}, d.overlayRight.size);
    o->menuPanel = &map;
    GameObject& picture = Box(map, "Map", d.mapView.position, d.mapView.size, d.map);
    if (!d.mapSprite.empty()) {
        auto sprite = Resources::Load<Sprite>(d.mapSprite);
        // If the picture cannot be loaded, an otherwise default sprite carrying the configured
        // name stands in, so the map image still has a sprite set.
        if (!sprite) {
            sprite = std::make_shared<Sprite>();
            sprite->name = d.mapSprite;
        }
        picture.GetComponent<ui::Image>()->SetSprite(sprite);
    }
    GameObject& markers = Empty(picture, "MapMarkers", d.mapOrigin, {1, 1});
    // The holder is scaled so that markers can be positioned in map units. Its children are scaled
    // too, so their sizes are divided by mapScale: at a scale of 0.5 a dot is 28 units in size and
    // appears as 14. The scale must not be zero.
    markers.transform().SetLocalScale({d.mapScale, d.mapScale, 1});
    // Makes one dot per mission in the loaded game config, so the config has to be loaded before
    // this screen is built. The dots all start at the origin and have to be moved to their
    // missions' places.
    for (size_t i = 0; i < LoadedGameConfig().missions.size(); ++i)
        Box(markers, "MapDot" + std::to_string(i), {0, 0}, {14 / d.mapScale, 14 / d.mapScale}, d.locked)
            .GetComponent<ui::Image>()
            ->raycastTarget = false;
    // Created after the dots, so it is the last sibling and lies over them; it is also larger, 26
    // on screen against their 14.
    GameObject& marker = Box(markers, "MapMarker", {0, 0}, {26 / d.mapScale, 26 / d.mapScale}, d.highlight);
    marker.GetComponent<ui::Image>()->raycastTarget = false;
    o->mapMarkers = &markers.transform();
    o->mapObjectiveTransform = &marker.transform();
    // The mission list starts 6 below the map's lower edge: a map centred at y = 60 and 120 high
    // ends at 0, so the list starts at -6.
    const float listTop = d.mapView.position.y - d.mapView.size.y / 2 - 6;
    GameObject& lines = Empty(map, "Missions", {0, listTop}, {rw - 20, 1});
    o->missionsContentTransform = &lines.transform();
    GameObject& objectivesView = Empty(right, "InGamePanel", {0, 0}, d.overlayRight.size);
    o->inGamePanel = &objectivesView;
    GameObject& objectiveLines =
        Empty(objectivesView, "Objectives", {0, d.overlayRight.size.y / 2 - 40}, {rw - 20, 1});
    o->objectivesContentTransform = &objectiveLines.transform();
    // The map view and the objectives view cover the same area, so one of them starts hidden; the
    // map is the one seen first.
    objectivesView.SetActive(false);

    // From the bottom up: the buttons, the chosen mission's description and its name.
    float dy = -d.overlayRight.size.y / 2 + d.buttonSize.y + d.rowHeight * 1.9f;
    o->currentMissionName =
        &Label(right, "CurrentMissionName", {0, dy}, {rw - 20, d.rowHeight}, d, "", d.titleSize);
    dy -= d.rowHeight;
    o->currentMissionDescription =
        &Label(right, "CurrentMissionDescription", {0, dy}, {rw - 20, d.rowHeight}, d);
    // By now dy has moved down to the description, so adding one row brings the picture back level
    // with the mission's name, at the left edge.
    o->currentMissionType =
        Box(right, "CurrentMissionType", {-rw / 2 + 20, dy + d.rowHeight}, {22, 22}, d.text)
            .GetComponent<ui::Image>();
    // With a panel 400 high, buttons 30 high and rows of 20, the name lies at -132, the
    // description at -152 and the buttons at -176. The buttons are 0.8 of the normal height, 24,
    // so they end at -188, 12 above the panel's edge.
    dy -= d.rowHeight * 1.2f;
    const Vec2 third2{rw / 3 - 8, d.buttonSize.y * 0.8f};
    Press(right, "ObjectivesButton", {-rw / 3, dy}, third2, d, "OBJECTIVES");
    Press(right, "MapButton", {0, dy}, third2, d, "MAP");
    Press(right, "StartMissionButton", {rw / 3, dy}, third2, d, "PLAY");
    // Starts hidden in both screens, also in the one that opens with the overlay; there the
    // controller is told through openWithOverlay.
    overlayRoot.SetActive(false);
}

// Both screens are the same tree of objects. They differ in the template's name and in the
// openWithOverlay flag passed to the controller.
Template ScreenTemplate(bool openWithOverlay) {
    return Template{
        openWithOverlay ? "LevelSelect" : "Upgrade", [openWithOverlay](GameObject& root) {
            const UpgradeScreenDef& d = *Design();
            ui::RectTransform& r = ui::EnsureRectTransform(root);
            r.SetAnchors({0, 0}, {1, 1});
            r.SetSizeDelta({0, 0});
            auto* s = root.AddComponent<UpgradeScreenController>();
            // Filled by position, so the order here has to match the order of the members in the
            // texts struct; swapping two strings would compile and show the wrong words.
            s->texts = {d.equip,     d.build,      d.max,          d.upgrade,  d.shopUnlock,
                        d.shopEquip, d.lockedSuit, d.primaryNames, d.shopNames};
            s->hintSuit = d.hintSuit;
            s->lockedAlpha = d.lockedAlpha;
            s->laserSuit = d.laserSuit;
            s->laserDisplayScale = d.laserDisplayScale;
            s->selectDelay = d.selectDelay;
            s->maxLatchTime = d.maxLatchTime;
            s->coolDownTime = d.coolDownTime;
            s->openWithOverlay = openWithOverlay;

            // The screen's own panels share one holder, hidden while the overlay covers the screen.
            GameObject& panels = root.CreateChild("Panels");
            ui::RectTransform& all = ui::EnsureRectTransform(panels);
            all.SetAnchors({0, 0}, {1, 1});
            all.SetSizeDelta({0, 0});
            // The overlay is built below as a child of root and not of this holder. Moving it in
            // here would hide it together with the panels it replaces.
            s->panels = &panels;
            GameObject& bottom =
                Box(panels, "BottomMenuPanel", d.bottomMenu.position, d.bottomMenu.size, d.panel);
            static const char* const names[] = {"SuitButton",  "PrimaryWeaponButton", "SecondaryWeaponButton",
                                                "SkinsButton", "OverlayButton",       "NextMissionButton"};
            const float step = d.bottomMenu.size.x / 6;
            // With a menu 600 wide each step is 100, the centres run from -250 to 250 and the
            // buttons are 90 wide. A short bottomLabels list is allowed: with four labels, the
            // last two buttons show their object names.
            for (int i = 0; i < 6; ++i)
                Press(bottom, names[i], {-d.bottomMenu.size.x / 2 + step * (i + 0.5f), 0},
                      {step - 10, d.buttonSize.y}, d,
                      i < static_cast<int>(d.bottomLabels.size()) ? d.bottomLabels[static_cast<size_t>(i)]
                                                                  : names[i]);
            s->bottomMenuPanel = &Slides(bottom, 1, d.bottomSlideOut, d.timeForTween);

            BuildSuitPanel(panels, *s, d);
            BuildPrimaryPanel(panels, *s, d);
            BuildShopPanel(panels, *s, d);
            BuildSkinsPanel(panels, *s, d);
            GameObject& select = Empty(panels, "SelectButtons", {0, 0}, {1, 1});
            s->selectButtons = &select;
            s->leftButton = &Press(select, "BrowseLeftButton", d.leftButton, {60, d.buttonSize.y}, d, "<");
            s->rightButton = &Press(select, "BrowseRightButton", d.rightButton, {60, d.buttonSize.y}, d, ">");
            // Hidden until a panel that browses shows them (not over the title screen).
            select.SetActive(false);
            // Built last and therefore a later sibling than the panels' holder, so it lies over
            // them.
            BuildOverlay(root, *s, d);
        }};
}

// A mission line: name (child 0), description (child 1), lock sign (child 2); button and image on the root.
Template MissionLineTemplate() {
    return Template{
        "MissionPanel", [](GameObject& root) {
            const UpgradeScreenDef& d = *Design();
            // Ten units narrower at each side than the overlay's mission panel, the same width as
            // the "Missions" holder that BuildOverlay makes for these lines.
            const float w = d.overlayRight.size.x - 20;
            const float h = d.missionLineHeight;
            Place(root, {0, 0}, {w, h});
            root.AddComponent<ui::Image>()->SetColor(d.marker);
            root.AddComponent<ui::Button>();
            root.AddComponent<MissionPanelController>();
            Label(root, "Name", {-w / 4, 0}, {w / 2, h}, d);
            // One row of the list: the chosen mission's whole description shows below it.
            Label(root, "Description", {w / 4, 0}, {w / 2, h}, d, "", d.fontSize - 3).truncate = true;
            Box(root, "Lock", {w / 2 - h / 2, 0}, {h * 0.6f, h * 0.6f}, d.locked)
                .GetComponent<ui::Image>()
                ->raycastTarget = false;
        }};
}

// An objective line: name (child 0) with its type picture (its child 0), description (child 1).
Template ObjectiveLineTemplate() {
    return Template{"ObjectivePanel", [](GameObject& root) {
                        const UpgradeScreenDef& d = *Design();
                        const float w = d.overlayRight.size.x - 20;
                        const float h = d.rowHeight * 1.2f;
                        Place(root, {0, 0}, {w, h});
                        root.AddComponent<ui::Image>()->SetColor(Color::White());
                        ui::Text& name = Label(root, "Name", {-w / 4, 0}, {w / 2, h}, d);
                        // Label applies the design's text colour, which is replaced here because
                        // this line has a white background; the description gets the same
                        // treatment.
                        name.SetColor(Color::Black());
                        // A child of the name label, so its position is measured from that label's
                        // centre. For w = 280 and h = 24 the label's left edge is at -70 and the
                        // picture is centred at -58, half a line's height in.
                        Box(name.gameObject(), "Type", {-w / 4 + h / 2, 0}, {h * 0.6f, h * 0.6f}, d.bar);
                        Label(root, "Description", {w / 4, 0}, {w / 2, h}, d, "", d.fontSize - 3)
                            .SetColor(Color::Black());
                    }};
}

}  // namespace

SceneStep ReadUpgradeScreenEntry(const DataReader& r, const Json& j, const std::string& path,
                                 const std::vector<MaterialDef>&) {
    r.Only(j, path, {"kind"});
    // The step looks the template up by name when it runs, so RegisterProgressContent must have
    // been called by then. The context's canvas comes first, then an object named "Canvas"; if
    // neither exists, the screen is created without a parent. Nothing is renamed if the
    // instantiation returns null.
    return [](SceneContext& c) {
        GameObject* canvas = c.canvas ? c.canvas : c.world.Find("Canvas");
        if (GameObject* screen =
                c.world.Instantiate("Menus/UpgradeScreen", canvas ? &canvas->transform() : nullptr))
            screen->SetName("UpgradeScreen");
    };
}

void RegisterProgressContent(World& world) {
    // The load completes before the assignment, so a design that fails to load leaves the current
    // one untouched and registers nothing.
    Design() = std::make_shared<const UpgradeScreenDef>(LoadUpgradeScreenDef());
    // The scene's own copy, and the interfaces by name; an interface registered before the content (a
    // test's stand-in) keeps its place.
    Resources::RegisterTemplate("Menus/UpgradeScreen", ScreenTemplate(false));
    // On a second registration the existing screen templates stay, yet they still show the new
    // design, because their builders call Design() only when they run.
    if (!Resources::HasTemplate("Screens/Upgrade"))
        Resources::RegisterTemplate("Screens/Upgrade", ScreenTemplate(false));
    if (!Resources::HasTemplate("Screens/LevelSelect"))
        Resources::RegisterTemplate("Screens/LevelSelect", ScreenTemplate(true));
    Resources::RegisterTemplate("MissionPanel", MissionLineTemplate());
    Resources::RegisterTemplate("ObjectivePanel", ObjectiveLineTemplate());
    const auto suits = static_cast<int32_t>(LoadedGameConfig().playerProperties.size());
    // Makes one dummy per suit in the game config, so the config must be loaded first. The source
    // path and the index are captured by value, as the loop's variables are gone by the time a
    // dummy is built.
    for (int32_t suit = 0; suit < suits; ++suit) {
        const std::string from = "Suits/Suit" + std::to_string(suit);
        Resources::RegisterTemplate(MenuDummy::ResourcePath(suit),
                                    Template{"MenuDummy", [from, suit](GameObject& root) {
                                                 // Looked up when the dummy is built, so the suit
                                                 // templates may be registered after this function
                                                 // runs. The suit is built straight onto the dummy's
                                                 // root, with no extra child; if it is missing, the
                                                 // dummy has its MenuDummy component but no model.
                                                 const Template* t = Resources::LoadTemplate(from);
                                                 if (t && t->build) t->build(root);
                                                 root.AddComponent<MenuDummy>()->suit = suit;
                                             }});
    }
    // The privacy page, unless the boot configured one already.
    if (!Design()->privacyAddress.empty())
        if (DesktopLinkOpener* links = PlatformServices::Of(world).desktopLinks())
            links->settings().links.emplace("privacy", Design()->privacyAddress);
}

}  // namespace bulwark
