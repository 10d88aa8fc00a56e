// A squad walking to the suit over the arena's real navigation mesh: it spreads over its standoff band
// and stands there, neither oscillating nor walking through itself.

#include <algorithm>
#include <vector>

#include "EnemyScene.h"
#include "platform/nav/NavMeshAgent.h"

namespace bulwark::test {
namespace {

float Flat(const Vec3& a, const Vec3& b) {
    return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

using SquadStandoffTest = EnemyScene;

TEST_F(SquadStandoffTest, TwentyWalkersSpreadOverTheirBandAndStandStill) {
    Boot(0);
    pc->invincible = true;
    // The suit holds its fire, so the squad stays whole.
    MissionLevel::gameWon = true;
    std::vector<GenericEnemy*> squad;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column)
            squad.push_back(&Spawn("walker", {-10.0f + 5.0f * column, 0, 20.0f + 2.5f * row}));
    Seconds(20);

    // Over the next two seconds every walker that is in its band stays and stands: it steps neither back
    // and forth (what it walks is its net move, a nudge from a neighbour at most) nor far. One held up
    // behind the front row may still look for a way in, never far beyond the band's edge, and only
    // while it gets nearer.
    const size_t n = squad.size();
    std::vector<Vec3> first(n);
    std::vector<Vec3> last(n);
    std::vector<float> walked(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        first[i] = last[i] = squad[i]->transform().position();
    float closest = 100;
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        for (size_t i = 0; i < n; ++i) {
            const Vec3 p = squad[i]->transform().position();
            walked[i] += Flat(p, last[i]);
            last[i] = p;
            for (size_t j = 0; j < i; ++j)
                closest = std::min(closest, Flat(p, squad[j]->transform().position()));
        }
    }
    const Vec3 suit = pc->transform().position();
    int inBand = 0;
    for (size_t i = 0; i < n; ++i) {
        const GenericEnemy& e = *squad[i];
        const float d = Flat(e.transform().position(), suit);
        EXPECT_GT(d, e.attackDistance - 0.5f) << i;
        // Beyond that edge only while still closing in (the last of the squad finding its way round).
        if (d >= e.maxDistance + 3) {
            EXPECT_LT(d, Flat(first[i], suit) - 0.1f) << i;
        }
        EXPECT_LT(d, e.maxDistance + 5) << i;
        if (d > e.maxDistance || Flat(first[i], suit) > e.maxDistance) continue;
        ++inBand;
        EXPECT_LT(walked[i] - Flat(first[i], last[i]), 0.1f) << i;
        EXPECT_LT(walked[i], 0.3f) << i;
    }
    EXPECT_GE(inBand, 15);
    // Two walkers' radii apart, allowing the crowd's small squeeze.
    const float radius = squad.front()->navMeshAgent->radius;
    EXPECT_GT(closest, 1.6f * radius);
    MissionLevel::gameWon = false;
}

}  // namespace
}  // namespace bulwark::test
