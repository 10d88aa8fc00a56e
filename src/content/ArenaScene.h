#pragma once
// The test arena, scene "arena": a 60 x 60 floor walled in, covers tagged "Cover", remover volumes
// round the outside, the mission pools and a navigation mesh baked from the static geometry when it
// loads. Tests and benchmarks load it; named spots mark where to stand ("PlayerStart", "EnemyStart").

namespace bulwark {

class World;

inline constexpr const char* kArenaSceneName = "arena";
inline constexpr float kArenaHalfSize = 30.0f;
inline constexpr float kArenaWallHeight = 4.0f;

void RegisterArenaScene(World& world);

}  // namespace bulwark
