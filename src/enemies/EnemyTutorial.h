#pragma once
// What a startled tutorial boss needs of the in-game tutorial: its next step. TutorialController
// derives from it next to Component.

namespace bulwark {

class EnemyTutorial {
public:
    virtual ~EnemyTutorial() = default;
    virtual void NextTutorialStep() = 0;
    // The scene's tutorial controller, or null.
    static EnemyTutorial* Find();
};

}  // namespace bulwark
