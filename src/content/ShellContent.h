#pragma once
// The shell's designer content: the loading screen "Loading/LoadingInterface" with its tips, the base
// popup templates under "Popups/", and the two scenes "1_MainMenu" and "Stage1" with what every scene
// of the game holds (the game controller's object with its GameConfig, "SoundHolder" and "LoadingCanvas",
// and the main "Canvas"). Menus, HUD and level content add to the scenes through AddToShellScene.

#include <functional>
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

// Extra builders for the two scenes ("1_MainMenu", "Stage1"), run after the shell's part in the order
// their parts were first added. Adding a part again under the same name replaces it, so registering
// content twice builds nothing twice.
using ShellSceneBuilder = std::function<void(World&, GameObject& mainCanvas)>;
void AddToShellScene(const std::string& sceneName, const std::string& part, ShellSceneBuilder builder);
void RemoveFromShellScene(const std::string& sceneName, const std::string& part);

}  // namespace bulwark
