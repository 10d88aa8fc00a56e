#pragma once
// The crowd's work per agent (content/navigation.json): how far agents look for neighbours, how often
// and how far ahead they straighten their paths, and how finely they sample their avoidance.

#include <string>

#include "platform/nav/NavigationSystem.h"
#include "shell/DataReader.h"

namespace bulwark {

class World;

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, NavCrowdSettings& d);

// Reads "navigation.json" from the content folder in use; throws ConfigError.
NavCrowdSettings LoadNavigationDef();
// Reads the crowd settings and gives them to the world's navigation.
void RegisterNavigationContent(World& world);

}  // namespace bulwark
