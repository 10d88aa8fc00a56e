// The first mission's tutorial in the booted game: its steps advanced by places the suit reaches and
// leaves, by a startled boss and by the panels' buttons, with their extras; and the tutorial soldier.
#include "MissionHudSupport.h"
#include "enemies/EnemyTutorial.h"
#include "mission/LevelController.h"
#include "mission/TutorialSoldierController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace bulwark::test {
namespace {

// Plays the first mission's tutorial in the booted game and checks the step number, the open
// panels and the buttons that come with each step. A step can advance in three ways here: by
// moving the suit into and out of a place, by a call on EnemyTutorial or the HUD, and by clicking
// the panels' buttons. The step lives in the HUD, and each test starts from a mission of its own,
// so the order of calls inside a test decides which step it is in. The last test leaves the steps
// aside and follows the soldier, who reacts to the new objective event.
class TutorialTest : public MissionHudTest {
protected:
    void EnterFirstMission() {
        EnterMission([](GameSaves& s, GameController&) {
            // The tutorial is expected to run from this save state: first mission, first
            // objective, tutorial not yet seen. The frames stepped afterwards let it open step 1.
            s.currentMission = 0;
            s.currentObjective = 0;
            s.tutorialSeen = false;
        });
        world.StepFrames(2);
    }
    int Step() { return Hud().tutorialStep; }
    // The step panels shown, by index.
    std::vector<int> ShownPanels() {
        // A panel's index is its step number, so comparing with {7} proves both that panel 7 is
        // open and that no other is. Empty entries are passed over.
        std::vector<int> shown;
        const auto& steps = Hud().tutorialProperties.tutorialSteps;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] && steps[i]->gameObject().activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    bool Shown(const Ref<ui::Button>& b) { return b && b->gameObject().activeSelf(); }
    GameObject& Suit() { return *world.FindWithTag("Player"); }
    void PutSuit(const Vec3& at) {
        Suit().transform().SetPosition(at);
        // The suit is moved at once rather than walked, so the world must run a little before the
        // place can notice it arriving or leaving.
        world.StepSeconds(0.1f);
    }
};

TEST_F(TutorialTest, SeenTheStepStaysZeroAndEverythingShows) {
    EnterVeteranMission();
    // Step 0 means the tutorial is not running; a running one starts at 1.
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_TRUE(Shown(Hud().pauseButton));
    EXPECT_TRUE(Shown(Hud().flyButton));
    EXPECT_TRUE(Shown(Hud().secondaryButton));
    EXPECT_EQ(world.Find("CoverArrow"), nullptr);
    EXPECT_EQ(world.Find("GuideArrow"), nullptr);
    EXPECT_EQ(world.Find("TutorialSoldier"), nullptr);
}

TEST_F(TutorialTest, PlacesThenButtonsWalkTheStepsWithTheirExtras) {
    EnterFirstMission();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(ShownPanels(), std::vector<int>{1});
    EXPECT_FALSE(Shown(Hud().pauseButton));
    EXPECT_FALSE(Shown(Hud().secondaryButton));
    EXPECT_FALSE(Shown(Hud().ultimateButton));
    EXPECT_FALSE(Shown(Hud().flyButton));
    EXPECT_GE(Hud().tutorialProperties.tutorialSteps.size(), 10u);

    // Reaching the first place shows the action buttons; leaving it (twice) advances once.
    GameObject* first = world.Find("TutorialSphere1");
    ASSERT_NE(first, nullptr);
    PutSuit(first->transform().position());
    EXPECT_EQ(Step(), 2);
    EXPECT_TRUE(Shown(Hud().ultimateButton));
    EXPECT_TRUE(Shown(Hud().flyButton));
    // Twelve units back along z takes the suit clear of the place, and leaving it is what moves
    // step 2 to 3.
    PutSuit(first->transform().position() + Vec3{0, 0, -12});
    EXPECT_EQ(Step(), 3);
    PutSuit(first->transform().position());
    PutSuit(first->transform().position() + Vec3{0, 0, -12});
    EXPECT_EQ(Step(), 3);

    // The panels' NEXT buttons run the extras.
    ASSERT_TRUE(Click("NextButton_Tutorial"));
    EXPECT_EQ(Step(), 4);
    EXPECT_TRUE(Shown(Hud().secondaryButton));
    ASSERT_TRUE(Click("NextButton_Tutorial"));
    EXPECT_EQ(Step(), 5);
    auto* face = Hud().secondaryButton->GetComponent<ui::Image>();
    // color() is the button's own colour and tint() is what the pulse changes; the colour is kept
    // to show later that the pulse left it alone.
    const Color own = face->color();
    world.StepSeconds(0.5f);
    EXPECT_FALSE(face->tint() == Color::White()) << "the shoulder button pulses";
    ASSERT_TRUE(Click("NextButton_Tutorial"));
    EXPECT_EQ(Step(), 6);
    EXPECT_NE(world.Find("FlyArrow"), nullptr);
    world.StepFrames(2);
    EXPECT_TRUE(face->tint() == Color::White()) << "the pulse ended white";
    // A further second shows that the pulse has really stopped and was not just passing through
    // white.
    world.StepSeconds(1);
    EXPECT_TRUE(face->tint() == Color::White());
    EXPECT_TRUE(face->color() == own) << "the button keeps its own colour";
    for (int step = 7; step <= 10; ++step) {
        ASSERT_TRUE(Click("NextButton_Tutorial"));
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(ShownPanels(), std::vector<int>{step});
    }
    ASSERT_TRUE(Click("CloseButton_Tutorial"));
    EXPECT_EQ(world.Find("TutorialPanel"), nullptr);
    // Closing the tutorial is expected to leave a save file on disk.
    EXPECT_TRUE(std::filesystem::exists(folder / "GameSaves"));
}

TEST_F(TutorialTest, AStartledBossAtStepThreeShowsTheShoulderButton) {
    EnterFirstMission();
    // Two direct calls take step 1 to 3 without walking the suit through the first place.
    Hud().ShowTutorialNextStep();
    Hud().ShowTutorialNextStep();
    ASSERT_EQ(Step(), 3);
    EnemyTutorial* tutorial = EnemyTutorial::Find();
    ASSERT_NE(tutorial, nullptr);
    // Called directly in place of startling the boss; from step 3 it leads to step 4, the same one
    // the NEXT button reaches.
    tutorial->NextTutorialStep();
    EXPECT_EQ(Step(), 4);
    EXPECT_TRUE(Shown(Hud().secondaryButton));
}

TEST_F(TutorialTest, TheSoldierCallsOutAtTheSecondObjectiveAndStopsListeningWhenDisabled) {
    EnterFirstMission();
    GameObject* soldierObject = world.Find("TutorialSoldier");
    ASSERT_NE(soldierObject, nullptr);
    auto* soldier = soldierObject->GetComponent<TutorialSoldierController>();
    ASSERT_NE(soldier->popup.Get(), nullptr);
    EXPECT_FALSE(soldier->popup->activeSelf());
    // He turns to face the suit.
    world.StepFrames(2);
    // The height difference is dropped so that only his turn about the upright axis counts; a dot
    // product above 0.95 means within about 18 degrees.
    const Vec3 toSuit = Suit().transform().position() - soldierObject->transform().position();
    EXPECT_GT(Vec3::Dot(soldierObject->transform().forward(), Vec3{toSuit.x, 0, toSuit.z}.Normalized()),
              0.95f);

    LevelController::newObjectiveDelegate.Raise();
    EXPECT_FALSE(soldier->popup->activeSelf()) << "only at the second objective";
    // Objectives count from 0, so 1 is the second. It is set before the event is raised, because
    // the event makes the soldier look.
    Saves().currentObjective = 1;
    LevelController::newObjectiveDelegate.Raise();
    EXPECT_TRUE(soldier->popup->activeSelf());
    EXPECT_TRUE(soldier->activated);
    // Still open at 14.5 s and closed at 15.5 s, which brackets how long the popup stays.
    world.StepSeconds(14.5f);
    EXPECT_TRUE(soldier->popup->activeSelf());
    world.StepSeconds(1);
    EXPECT_FALSE(soldier->popup->activeSelf());

    // The popup is held in a Ref of its own, so the check after disabling does not go through the
    // soldier.
    const Ref<GameObject> popup = soldier->popup;
    soldierObject->SetActive(false);
    LevelController::newObjectiveDelegate.Raise();
    EXPECT_FALSE(popup->activeSelf()) << "a disabled soldier no longer listens";
    world.Destroy(soldierObject);
    world.StepFrames(1);
    // Nothing is checked after this raise: the test passes if the event gets by without reaching
    // the destroyed soldier.
    LevelController::newObjectiveDelegate.Raise();
}

}  // namespace
}  // namespace bulwark::test
