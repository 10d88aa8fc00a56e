#pragma once
// The test arena, scene "arena" (content/scenes/arena.json): a floor walled in, covers tagged "Cover",
// remover volumes round the outside, the mission pools, a navigation mesh baked from the static
// geometry, and around the suit the shell's objects, the camera, the HUD, the level controller and
// practice dummies. Tests and benchmarks load it; named spots mark where to stand ("PlayerStart",
// "EnemyStart").

namespace bulwark {

class World;

inline constexpr const char* kArenaSceneName = "arena";

// Registers the templates the arena copies (shell, projectiles, suits), reads the arena's scene file
// and registers the scene. Sound clips are not registered here: a caller that wants the effects to
// sound registers them first, as the boot does.
void RegisterArenaScene(World& world);

}  // namespace bulwark
