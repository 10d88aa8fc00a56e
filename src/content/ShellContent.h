#pragma once
// The shell's designer content: the configuration (content/game_config.json, checked here), the loading
// screen "Loading/LoadingInterface" with its tips, the base popup templates under "Popups/", and what
// every scene of the game holds (a scene file's "shell" entry): the game controller's object with its
// GameConfig, "SoundHolder" and "LoadingCanvas", and the main "Canvas".

#include <string>

namespace bulwark {

class World;
class GameObject;

void RegisterShellContent(World& world);

struct GameConfigData;
// The configuration RegisterShellContent read (empty before it ran).
const GameConfigData& LoadedGameConfig();

// Builds the shell's part of a scene (every scene starts with it). Returns the main canvas object.
GameObject& BuildShellScene(World& world);

}  // namespace bulwark
