#pragma once
// Builds allied squads from content/allies.json: the soldier (a primitive human with a rifle, an
// NPCController, a planning navigation agent and the standard mover) and the squad around it (the
// shared hit points, the bar and the retreat point). The arena places them with --allies.

#include "content/AllyDefs.h"

namespace bulwark {

class GameObject;
class World;

// A squad of the content's soldiers at `placement`, made active in `world`.
GameObject& PlaceSquad(World& world, const SquadPlacementDef& placement);
// `count` squads at the arena's places from the content (cycled, further back, when there are more).
void PlaceArenaSquads(World& world, int count);

}  // namespace bulwark
