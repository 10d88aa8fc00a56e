#pragma once
// Designer content: templates registered under resource paths and the scenes registered by name.

namespace bulwark {

class World;

// Registers every template and scene. Safe to call more than once (later calls re-register).
void RegisterAllContent(World& world);

}  // namespace bulwark
