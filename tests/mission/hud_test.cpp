// The mission HUD in the booted game: the objective panel, the texts it writes, the pause panel, the
// cool-downs and the between-waves bonus, driven by the class-wide events and by clicks by name.
#include <set>

#include "MissionHudSupport.h"
#include "content/AllyContent.h"
#include "content/InGameHudDef.h"
#include "enemies/EnemyWaves.h"
#include "enemies/GenericEnemy.h"
#include "mission/LevelController.h"
#include "mission/MinimapCamera.h"
#include "mission/WavesController.h"
#include "platform/character/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RadarMarker.h"
#include "platform/ui/RadarView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawList.h"
#include "player/PlayerControllerNew.h"
#include "player/SuitResources.h"

namespace bulwark::test {
namespace {

// The large value guards against an exponent or digit grouping, which a general number format can
// bring in at seven digits.
TEST(GeneralNumberTest, WholeValuesWithoutAPointOthersAsTheyNeed) {
    const std::vector<std::pair<double, std::string>> cases = {
        {30, "30"}, {29.5, "29.5"}, {0, "0"}, {0.25, "0.25"}, {-3, "-3"}, {1234567, "1234567"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GeneralNumber(value), text) << value;
}

// The panel reuses its line objects while the number of secondary objectives stays the same and
// builds new ones when it changes. The test tells the two apart by comparing object identity, not
// just texts.
TEST_F(MissionHudTest, OpensOnTheMissionNumberAndRedrawsTheObjectivePanelPerObjective) {
    // The callback edits the save and the config that the mission then opens with, so the counts
    // below do not depend on the shipped content.
    EnterMission([](GameSaves& s, GameController& gc) {
        s.currentMission = 0;
        s.currentObjective = 0;
        GameConfigData::Objective& first = gc.GetGameConfig()->missions[0].objectives[0];
        // assign replaces whatever list the objective had, leaving exactly three.
        first.secondaryObjectives.assign(3, {});
        for (int i = 0; i < 3; ++i)
            first.secondaryObjectives[static_cast<size_t>(i)].description = "side " + std::to_string(i);
        first.secondaryObjectives[1].completed = false;
        gc.GetGameConfig()->missions[0].objectives[1].secondaryObjectives.assign(2, {});
    });
    // A reference to the config the HUD itself reads: a flag changed here shows at the next
    // UpdateObjectives.
    GameConfigData& config = *Controller().GetGameConfig();
    EXPECT_EQ(TextOf("MissionText"), "MISSION 1");
    InGameController& hud = Hud();
    hud.UpdateObjectives();
    EXPECT_EQ(TextOf("ObjectiveText"), config.missions[0].objectives[0].name);
    Transform* lines = hud.secondaryObjectiveContainer.Get();
    ASSERT_EQ(lines->childCount(), 3);
    // Ref rather than a plain pointer, because a Ref tests false once its object is destroyed,
    // which the last loop relies on.
    std::vector<Ref<GameObject>> first;
    for (int i = 0; i < 3; ++i)
        first.emplace_back(&lines->GetChild(i)->gameObject());
    EXPECT_EQ(first[2]->GetComponent<ui::Text>()->text(), "side 2");
    EXPECT_FALSE(hud.secondaryObjectives[1].objectiveToggle->isOn());

    // A completed secondary objective shows its mark at the next redraw, on the same three lines.
    config.missions[0].objectives[0].secondaryObjectives[1].completed = true;
    hud.UpdateObjectives();
    ASSERT_EQ(lines->childCount(), 3);
    // Identical objects prove that the redraw updated the lines in place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&lines->GetChild(i)->gameObject(), first[static_cast<size_t>(i)].Get());
    EXPECT_TRUE(hud.secondaryObjectives[1].objectiveToggle->isOn());

    // The next objective has two: the three go, two new ones come.
    Saves().currentObjective = 1;
    hud.UpdateObjectives();
    EXPECT_EQ(TextOf("ObjectiveText"), config.missions[0].objectives[1].name);
    // The container holds just the new lines as soon as the call returns; the old objects are
    // checked for destruction after a frame has passed.
    EXPECT_EQ(lines->childCount(), 2);
    EXPECT_EQ(hud.secondaryObjectives.size(), 2u);
    world.StepFrames(1);
    for (const Ref<GameObject>& old : first)
        EXPECT_FALSE(old) << "the old lines are gone";
}

// With a full life of 0 the text stays empty and the bar shows full, instead of a division by
// zero. With 300 known, a life of 150 reads "150/300" and fills the bar to 150 / 300 = 0.5.
TEST_F(MissionHudTest, LifeTextNeverDividesByAnUnknownFullLife) {
    EnterMission();
    InGameController& hud = Hud();
    InGameController::maxLife = 0;
    hud.HandleonLifeChanged(0);
    EXPECT_EQ(TextOf("LifeText"), "");
    EXPECT_FLOAT_EQ(hud.lifeBar->value(), 1);
    InGameController::maxLife = 300;
    // This time the value comes through the class-wide event, which shows that the HUD is
    // subscribed as well as that its handler works.
    PlayerControllerNew::onLifeChanged.Raise(150);
    EXPECT_EQ(TextOf("LifeText"), "150/300");
    EXPECT_FLOAT_EQ(hud.lifeBar->value(), 0.5f);
}

// The flag passed with the text decides whether it goes away. The first text is still there after
// 2 seconds; the second shows at 0.9 and is gone at 0.9 + 0.2 = 1.1.
TEST_F(MissionHudTest, InfoTextsStayOrGoAfterASecond) {
    EnterMission();
    EnemyWaves::TriggerInfoTextWaveEvent("WAVE 1", false);
    world.StepSeconds(2);
    EXPECT_EQ(TextOf("InfoText"), "WAVE 1");
    EnemyWaves::TriggerInfoTextWaveEvent("BOSS INCOMING", true);
    world.StepSeconds(0.9f);
    EXPECT_EQ(TextOf("InfoText"), "BOSS INCOMING");
    world.StepSeconds(0.2f);
    EXPECT_EQ(world.Find("InfoText"), nullptr) << "hidden again";
}

TEST_F(MissionHudTest, PauseButtonFreezesTheMissionAndResumeBringsItBack) {
    EnterVeteranMission();
    GameObject* panel = world.Find("PausePopup");
    ASSERT_NE(panel, nullptr);
    // The resting height is remembered so that the end of the test can ask for the same place
    // again.
    const float waiting = panel->transform().localPosition().y;
    EXPECT_GT(waiting, 0) << "one screen above";
    ASSERT_TRUE(Click("PauseButton_InGame"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(HudAlpha(), 0);
    // Frames keep running at time scale 0 but game time stands still, so the slide has to run on
    // unscaled time. The exact comparison below proves that no game time passed meanwhile.
    const double gameTime = world.time().time;
    world.StepSeconds(0.6f);
    EXPECT_NEAR(panel->transform().localPosition().y, 0, 1e-3f) << "slid in while the game is frozen";
    EXPECT_EQ(world.time().time, gameTime);
    EXPECT_EQ(TextOf("PausePartsText"), "PARTS " + std::to_string(Saves().parts));

    ASSERT_TRUE(Click("ResumeButton_PausePopup"));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(HudAlpha(), 1);
    world.StepSeconds(0.6f);
    EXPECT_NEAR(panel->transform().localPosition().y, waiting, 1e-3f);
}

// A mission entered without the veteran's save hides both the pause and the fly button.
TEST_F(MissionHudTest, DuringTheFirstTutorialThePauseButtonIsHiddenAndDoesNothing) {
    EnterMission();
    EXPECT_EQ(world.Find("PauseButton_InGame"), nullptr);
    EXPECT_EQ(world.Find("FlyButton"), nullptr);
    // The button cannot be found by name while hidden, so it is passed straight to the click
    // handler: the handler itself has to refuse, not just the button be out of reach.
    Hud().PerformClickActions(&Hud().pauseButton->gameObject());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(HudAlpha(), 1);
}

TEST_F(MissionHudTest, FlyCoolsDownForTwoSecondsOfGameTimeUltimateForSixty) {
    EnterVeteranMission();
    ui::Button& fly = *Hud().flyButton;
    ui::Button& ultimate = *Hud().ultimateButton;
    ASSERT_TRUE(Click("FlyButton"));
    ASSERT_TRUE(Click("UltimateButton"));
    EXPECT_FALSE(fly.interactable());
    EXPECT_FALSE(ultimate.interactable());
    // Paused, the cool-downs wait.
    Time::SetTimeScale(0);
    // Three seconds is longer than fly's whole cool-down, so one that counted unscaled time would
    // be over here.
    world.StepSeconds(3);
    EXPECT_FALSE(fly.interactable());
    Time::SetTimeScale(1);
    world.StepSeconds(1.8f);
    EXPECT_FALSE(fly.interactable());
    world.StepSeconds(0.3f);
    EXPECT_TRUE(fly.interactable());
    EXPECT_FALSE(ultimate.interactable());
    world.StepSeconds(58);
    EXPECT_TRUE(ultimate.interactable());
}

// The first half takes the health bonus by a click; the second lets the countdown run out and
// checks the bonus that is drawn instead.
TEST_F(MissionHudTest, BetweenWavesBonusChosenOrDrawnThenTheHudComesBack) {
    EnterVeteranMission();
    // A suit in the mission, hurt.
    GameObject* suitObject =
        world.Instantiate(*Resources::LoadTemplate(SuitResourcePath(0)), Vec3{0, 50, 0}, Quat::Identity());
    ASSERT_NE(suitObject, nullptr);
    // The suit gets a few frames to start before the HUD is handed it and the full life is read;
    // the assertion on that value stops the test if it is not set yet.
    world.StepFrames(3);
    PlayerControllerNew& suit = *suitObject->GetComponent<PlayerControllerNew>();
    Hud().SetPlayer(&suit);
    const float full = InGameController::maxLife;
    ASSERT_GT(full, 0);
    // A quarter of the full life leaves the health bonus something to restore.
    suit.playerFightingProperties.life = full * 0.25f;

    InGameController::TriggerShowPopupBetweenWavesEvent(2);
    EXPECT_EQ(TextOf("TitleText"), "WAVE 2 SURVIVED");
    EXPECT_EQ(HudAlpha(), 0);
    ASSERT_TRUE(Click("HealthButton_BetweenWaves")) << "the popup takes clicks while the HUD is hidden";
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, full);
    // Both numbers are rounded up, so a full life of 299.5 would read "300/300".
    EXPECT_EQ(TextOf("LifeText"), std::to_string(static_cast<int>(std::ceil(full))) + "/" +
                                      std::to_string(static_cast<int>(std::ceil(full))));
    // One offer gives one bonus: taking health locks the ammunition button.
    EXPECT_FALSE(Hud().popupBetweenWaves.ammoButton->interactable());
    // The wait covers the whole countdown; the popup is expected closed and the HUD back after it,
    // not at the moment of the click.
    world.StepSeconds(Hud().popupBetweenWaves.duration);
    EXPECT_EQ(world.Find("PopupBetweenWaves"), nullptr);
    EXPECT_EQ(HudAlpha(), 1);

    // Without a choice one of the two is given when the time runs out; ammunition is never cumulative.
    const int initial = suit.initialMaxAmmo;
    // The current maximum may differ from the initial one, so both are kept: a round that draws
    // health leaves this value as it was.
    const int before = suit.playerFightingProperties.secondaryWeaponProperties.maxAmmo;
    // Four rounds make it likely that ammunition is drawn more than once. If the bonus added up,
    // the second draw would give initial + 20, which matches neither allowed value.
    for (int round = 0; round < 4; ++round) {
        InGameController::TriggerShowPopupBetweenWavesEvent(3 + round);
        world.StepSeconds(Hud().popupBetweenWaves.duration * 0.5f);
        // Halfway through the countdown about half of the ring is left, so 0.4 allows for frame
        // rounding.
        EXPECT_GT(Hud().popupBetweenWaves.imageSlider->fillAmount(), 0.4f);
        // The extra tenth carries the clock past the end of the countdown, where the draw happens.
        world.StepSeconds(Hud().popupBetweenWaves.duration * 0.5f + 0.1f);
        // The flag is set by the draw as well, though nobody clicked.
        EXPECT_TRUE(Hud().bonusWasChoose);
        EXPECT_EQ(world.Find("PopupBetweenWaves"), nullptr);
        const int maxAmmo = suit.playerFightingProperties.secondaryWeaponProperties.maxAmmo;
        EXPECT_TRUE(maxAmmo == before || maxAmmo == initial + 10) << maxAmmo;
    }
}

// In mission 1's wave fight: once the first wave has released all its robots, the next kill moves the
// spawner on and the bonus popup opens over the hidden HUD; the ammunition choice and the timer follow.
TEST_F(MissionHudTest, TheSpawnerOpensTheBonusPopupBetweenWavesInARealMission) {
    // Straight to "Clear the landing zone", whose objective starts the waves.
    EnterMission([](GameSaves& s, GameController&) {
        s.tutorialSeen = true;
        s.currentObjective = 1;
    });
    WavesController& waves = *world.Find("LevelController")->GetComponent<WavesController>();
    // A reference to the HUD's own popup, so the loop below sees the panel open without looking it
    // up again.
    const InGameController::PopupBetweenWaves& popup = Hud().popupBetweenWaves;
    int kills = 0;
    // Runs the mission in sixtieths of a second for at most 90 seconds of game time and leaves as
    // soon as the panel opens, so a spawner that never gets there fails the test instead of
    // hanging it.
    for (float t = 0; t < 90 && !popup.panel->activeSelf(); t += 1.0f / 60) {
        for (GenericEnemy* e : world.FindObjectsOfType<GenericEnemy>())
            if (!e->death && !popup.panel->activeSelf()) {
                e->KillEnemy(true);
                ++kills;
            }
        world.Step(1.0f / 60);
    }
    ASSERT_TRUE(popup.panel->activeSelf()) << "no bonus popup after " << kills << " kills";
    // The wave number counts from 0 and has already moved on, while the title names the wave just
    // survived: index 1 goes with "WAVE 1".
    EXPECT_EQ(waves.numberOfWave, 1);
    EXPECT_GE(waves.enemyspawned, static_cast<int>(waves.waves[0].enemyOnWaves.size()))
        << "only once the whole first wave is out";
    EXPECT_EQ(TextOf("TitleText"), "WAVE 1 SURVIVED");
    EXPECT_EQ(HudAlpha(), 0);
    Animator* animator = popup.ammoButton->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The ammunition button's animation runs while the offer is open and must stop once a choice
    // is made.
    EXPECT_TRUE(animator->GetBool("anim"));

    PlayerControllerNew& suit = *world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
    ASSERT_TRUE(Click("AmmoButton_BetweenWaves"));
    // The bonus is measured from the suit's initial maximum, not from the present one.
    EXPECT_EQ(suit.playerFightingProperties.secondaryWeaponProperties.maxAmmo, suit.initialMaxAmmo + 10);
    EXPECT_FALSE(animator->GetBool("anim"));
    EXPECT_FALSE(popup.healthButton->interactable());
    world.StepSeconds(popup.duration);
    EXPECT_FALSE(popup.panel->activeSelf());
    EXPECT_EQ(HudAlpha(), 1) << "the HUD is back for the next wave";
}

// The radar marks the current objective's checkpoint and the allied soldiers, with the icon, colour and
// edge-arrow choice of content/hud.json, beside the robots.
TEST_F(MissionHudTest, TheRadarMarksTheCurrentCheckpointAndTheAlliesAsTheContentSays) {
    EnterVeteranMission();
    // Expected values come from the same content the HUD loads, so a change of icon or colour
    // there does not break the test.
    const InGameHudDef design = LoadInGameHudDef();
    // Picks out of this world's registered markers those with the given icon; robots and other
    // marked objects are left out by their different icon.
    auto markersWithIcon = [&](const std::string& icon) {
        std::vector<RadarMarker*> out;
        for (RadarMarker* m : RadarMarkers::Of(world).markers())
            if (m->icon == icon) out.push_back(m);
        return out;
    };
    // Mission 1 opens on "Reach the outpost": its checkpoint alone is marked.
    std::vector<RadarMarker*> objective = markersWithIcon(design.radar.objectiveMarker.icon);
    ASSERT_EQ(objective.size(), 1u);
    EXPECT_EQ(objective[0]->color, design.radar.objectiveMarker.color);
    EXPECT_EQ(objective[0]->showOffScreenIndicator, design.radar.objectiveMarker.offScreenIndicator);
    EXPECT_FALSE(objective[0]->hideInMinimap);
    EXPECT_NE(objective[0]->iconSprite(), nullptr) << "the radar's picture of that name";
    LevelController& level = *LevelController::instance;
    ASSERT_FALSE(level.goToCheckpoints.empty());
    // The same object, not just the same icon: the marker has to sit on the first go-to checkpoint
    // itself.
    EXPECT_EQ(&objective[0]->gameObject(), &level.goToCheckpoints[0]->gameObject());

    // The radar may show robots and the checkpoint already, so the final check compares the
    // increase with the number of allies and not the total.
    const int before = Hud().radar->shown();
    GameObject& squad = PlaceSquad(
        world, SquadPlacementDef{world.FindWithTag("Player")->transform().position() + Vec3{6, 0, 6}});
    // Gives the new soldiers time to register their markers and the radar time to redraw.
    world.StepFrames(3);
    std::vector<RadarMarker*> allies = markersWithIcon(design.radar.allyMarker.icon);
    ASSERT_FALSE(allies.empty());
    for (RadarMarker* m : allies) {
        EXPECT_EQ(m->color, design.radar.allyMarker.color);
        // Ties each marker to the squad placed here, so allies from elsewhere could not satisfy
        // the test.
        EXPECT_TRUE(m->transform().IsChildOf(squad.transform()));
        EXPECT_NE(m->iconSprite(), nullptr);
    }
    EXPECT_EQ(Hud().radar->shown(), before + static_cast<int>(allies.size()));
}

// Under the radar disc an orthographic camera looks straight down on the suit, north up, as far as the
// radar's range, in the disc's rectangle on the screen.
TEST_F(MissionHudTest, TheMinimapCameraLooksDownOnTheSuitInsideTheRadarDisc) {
    EnterVeteranMission();
    GameObject* view = world.Find("MinimapCamera");
    ASSERT_NE(view, nullptr);
    MinimapCamera& minimap = *view->GetComponent<MinimapCamera>();
    Camera& camera = *minimap.camera();
    Transform& suit = world.FindWithTag("Player")->transform();
    // The suit is moved after the mission has opened, so a camera that was placed once and never
    // followed would fail.
    suit.SetPosition(suit.position() + Vec3{3, 0, -2});
    world.StepFrames(2);
    EXPECT_TRUE(camera.isActiveAndEnabled());
    EXPECT_TRUE(camera.orthographic);
    EXPECT_GT(camera.depth, Camera::main()->depth) << "drawn over the main view";
    const Vec3 at = view->transform().position();
    EXPECT_NEAR(at.x, suit.position().x, 1e-3f);
    EXPECT_NEAR(at.z, suit.position().z, 1e-3f);
    EXPECT_NEAR(at.y, suit.position().y + minimap.height, 1e-3f);
    // A forward of -1 in y means straight down. Looking down leaves the roll open, which the next
    // check settles: the top of the picture points along +z.
    EXPECT_NEAR(view->transform().forward().y, -1, 1e-3f);
    EXPECT_NEAR(view->transform().up().z, 1, 1e-3f) << "north up, like the radar";
    // An orthographic size is half the height of the view, so setting it to the range puts the
    // radar's limit at the edge of the disc.
    EXPECT_FLOAT_EQ(camera.orthographicSize, Hud().radar->range);
    const ui::UiRect disc = Hud().radar->GetComponent<ui::RectTransform>()->screenRect();
    // The camera's rectangle is a fraction of the screen and the disc's is in pixels: 0.25 of a
    // 1920-pixel width compares with 480. Half a pixel is allowed for rounding.
    EXPECT_NEAR(camera.rect.x * static_cast<float>(Screen::width()), disc.x, 0.5f);
    EXPECT_NEAR(camera.rect.y * static_cast<float>(Screen::height()), disc.y, 0.5f);
    EXPECT_NEAR(camera.rect.width * static_cast<float>(Screen::width()), disc.width, 0.5f);
    EXPECT_NEAR(camera.rect.height * static_cast<float>(Screen::height()), disc.height, 0.5f);

    // With the HUD faded out (the bonus card, the pause) it draws nothing, nor without a suit.
    Hud().DeactivateInterface();
    world.StepFrames(1);
    EXPECT_FALSE(camera.enabled());
    // The HUD has to be back and the camera on again before the centre is cleared; otherwise the
    // last check could pass because of the hidden HUD.
    Hud().ActivateInterface();
    world.StepFrames(1);
    EXPECT_TRUE(camera.enabled());
    Hud().radar->centre = nullptr;
    world.StepFrames(1);
    EXPECT_FALSE(camera.enabled());
}

// Raising true twice must leave the panel open, which a handler that merely toggled it would not
// do.
TEST_F(MissionHudTest, GetBackToFightPanelFollowsTheEvent) {
    EnterMission();
    InGameController::TriggerShowPanelGetBackToFightEvent(true);
    EXPECT_NE(world.Find("PanelGetBackToFight"), nullptr);
    InGameController::TriggerShowPanelGetBackToFightEvent(true);
    EXPECT_NE(world.Find("PanelGetBackToFight"), nullptr);
    InGameController::TriggerShowPanelGetBackToFightEvent(false);
    EXPECT_EQ(world.Find("PanelGetBackToFight"), nullptr);
}

// The line's text starts at its left edge: the picture and the done mark sit left of it, side by side.
TEST_F(MissionHudTest, ASecondaryObjectivesPictureAndDoneMarkSitBesideItsTextNotOnIt) {
    EnterMission([](GameSaves& s, GameController& gc) {
        s.currentMission = 0;
        s.currentObjective = 0;
        GameConfigData::Objective& first = gc.GetGameConfig()->missions[0].objectives[0];
        first.secondaryObjectives.assign(1, {});
        first.secondaryObjectives[0].description = "Stand 90 seconds on the ridge, or destroy 10 robots.";
    });
    Hud().UpdateObjectives();
    // The layout is given two frames to settle before the screen rectangles are read.
    world.StepFrames(2);
    Transform* lines = Hud().secondaryObjectiveContainer.Get();
    ASSERT_EQ(lines->childCount(), 1);
    GameObject& line = lines->GetChild(0)->gameObject();
    // The line object carries the text's rectangle itself; its first child is the picture and its
    // second the done mark.
    const ui::UiRect text = line.GetComponent<ui::RectTransform>()->screenRect();
    const ui::UiRect picture =
        line.transform().GetChild(0)->gameObject().GetComponent<ui::RectTransform>()->screenRect();
    const ui::UiRect mark =
        line.transform().GetChild(1)->gameObject().GetComponent<ui::RectTransform>()->screenRect();
    // From left to right each rectangle ends before the next begins; touching edges are allowed.
    // The last check keeps the picture from running off the left edge of the screen.
    EXPECT_LE(picture.xMax(), mark.x);
    EXPECT_LE(mark.xMax(), text.x);
    EXPECT_GE(picture.x, 0);
}

// The mission's end with the bonus offer between two waves still open.
class MissionEndTest : public MissionHudTest {
protected:
    // Leaves the result popup open over a mission whose offer was never answered. A win goes
    // through the objectives and the three-second wait before it, hence 3.2; a loss is raised
    // directly. A failed ASSERT ends this helper alone, and the calling test goes on.
    void EndWithTheBonusOpen(bool won) {
        EnterVeteranMission();
        InGameController::TriggerShowPopupBetweenWavesEvent(2);
        ASSERT_NE(world.Find("PopupBetweenWaves"), nullptr);
        if (won) {
            FinishTheObjectives();
            world.StepSeconds(3.2f);
            ASSERT_TRUE(MissionLevel::gameWon);
        } else {
            PlayerControllerNew::TriggerPlayerDeathEvent();
            world.StepFrames(2);
        }
        ASSERT_NE(world.Find("GameOverPopup"), nullptr);
    }
    // Completes objectives until the controller reports the mission over. The limit of 20 turns a
    // mission that never ends into a failed assertion instead of an endless loop.
    void FinishTheObjectives() {
        LevelController& level = *LevelController::instance;
        for (int k = 0; k < 20 && !level.MissionOver(); ++k)
            level.ObjectiveComplete();
        ASSERT_TRUE(level.MissionOver());
    }
    // The UI commands of the frame (what the window draws) that come from graphics under `name`.
    int DrawnUnder(const std::string& name) {
        // Collects the object ids of the graphics under the root, then counts the frame's draw
        // commands that carry one of them. It counts commands, not graphics, and gives 0 when the
        // name finds no object.
        GameObject* root = world.Find(name);
        if (!root) return 0;
        std::set<uint64_t> ids;
        for (ui::Graphic* g : root->GetComponentsInChildren<ui::Graphic>())
            ids.insert(g->gameObject().InstanceId());
        int drawn = 0;
        for (const ui::UiDrawCommand& c : ui::BuildUiDrawList(world).commands)
            drawn += ids.count(c.objectId) > 0 ? 1 : 0;
        return drawn;
    }
    // Past the offer's countdown, the result card shows alone: the HUD (the offer on it too) draws
    // nothing behind it.
    void ExpectTheCardAlone() {
        // In a mission still running, the end of the countdown brings the HUD back, so the test
        // has to wait beyond that moment to see that it stays hidden here.
        world.StepSeconds(Hud().popupBetweenWaves.duration + 1);
        EXPECT_EQ(world.Find("PopupBetweenWaves"), nullptr);
        EXPECT_EQ(HudAlpha(), 0);
        EXPECT_EQ(DrawnUnder("InGame"), 0);
        // The card has to draw something, or an empty draw list would satisfy the check above.
        EXPECT_GT(DrawnUnder("GameOverPopup"), 0);
    }
};

TEST_F(MissionEndTest, AWinClosesTheBonusOfferAndTheHudStaysHiddenBehindTheResultCard) {
    EndWithTheBonusOpen(true);
    ExpectTheCardAlone();
}

TEST_F(MissionEndTest, ALossClosesTheBonusOfferAndTheHudStaysHiddenBehindTheResultCard) {
    EndWithTheBonusOpen(false);
    ExpectTheCardAlone();
    // A revive brings the HUD back, without the offer.
    ASSERT_NE(OpenPopup(PopupNames::RevivePopup), nullptr);
    // Goes through the popup's own button, so the whole path from the click to the returned HUD is
    // covered.
    ASSERT_TRUE(Click("ReviveButton_GameOverPopup"));
    world.StepSeconds(1);
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_EQ(world.Find("PopupBetweenWaves"), nullptr);
}

// Covers the gap between the last objective and the win: no result card is up yet, so the HUD must
// stay visible and the offer must be refused rather than opened and closed again.
TEST_F(MissionEndTest, NoBonusIsOfferedOnceTheLastObjectiveIsDone) {
    EnterVeteranMission();
    FinishTheObjectives();
    // The kill that ends the last objective may end a wave too.
    InGameController::TriggerShowPopupBetweenWavesEvent(3);
    EXPECT_EQ(world.Find("PopupBetweenWaves"), nullptr);
    EXPECT_EQ(HudAlpha(), 1) << "the HUD shows until the win";
}

}  // namespace
}  // namespace bulwark::test
