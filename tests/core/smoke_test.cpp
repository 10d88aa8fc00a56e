/*
 * Checks that a new object starts active and that three steps count three frames.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace bulwark;

TEST(WorldSmoke, CreatesAndSteps) {
    World w;
    GameObject& o = w.CreateObject("a");
    EXPECT_TRUE(o.activeInHierarchy());
    w.StepFrames(3);
    EXPECT_EQ(w.time().frameCount, 3u);
}
