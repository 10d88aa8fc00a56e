#pragma once
// The game's physics layers (index: name), named at boot before any scene builds; the other slots are free:
//   0 "Default"        1 "TransparentFX"   2 "Ignore Raycast" (skipped by the queries' default mask)
//   4 "Water"          5 "UI"
//   8 "Player"         the suit and its trigger volume
//   9 "Enemy"          enemies and their trigger volumes (they do not meet one another)
//  10 "Bullet"         the player's special missiles
//  11 "BulletEnemy"    enemy shots (they pass through enemies and one another)
//  12 "Projectile"     other shots (player bullets, allied shots, shells)
//  13 "Ground"         floors and level geometry
//  14 "NPC"            allied soldiers
//  15 "PowerUp"        pickups
//  16 "Trigger"        checkpoints, zones, remover volumes
//  17 "Debris"         spent shells: they land on the level and touch nothing else
//  26 "Cover"          the cover obstacles the suit hides behind (the game looks for layer 26)

namespace bulwark {

class World;

// Puts the game's layer names in place of whatever names the engine holds (process-wide).
void RegisterGameLayers();
// The game's collision matrix for this world (every other pair of layers collides).
void ApplyGameLayerCollisions(World& world);

}  // namespace bulwark
