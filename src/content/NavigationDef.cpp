/*
 * Reads the crowd settings from the navigation file, checks them and hands them to a world's
 * navigation system. Loading starts from the struct's defaults, so the file needs to state only
 * what differs.
 */
#include "content/NavigationDef.h"

#include "shell/ContentFolder.h"

namespace bulwark {

// All reads come before the checks, so the ranges cover defaults as well as values from the file.
// The checks name bare keys, which fits because the settings are the root object of their file.
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                NavCrowdSettings& d) {
    r.Only(j, path,
           {"collisionQueryRadii", "pathOptimizationRadii", "pathOptimizationInterval", "optimizeTopology",
            "avoidanceDivisions", "avoidanceRings", "avoidanceDepth", "avoidanceVelocityBias", "maxAgents",
            "destinationTolerance"});
    r.Optional(j, path, "collisionQueryRadii", d.collisionQueryRadii);
    r.Optional(j, path, "pathOptimizationRadii", d.pathOptimizationRadii);
    r.Optional(j, path, "pathOptimizationInterval", d.pathOptimizationInterval);
    r.Optional(j, path, "optimizeTopology", d.optimizeTopology);
    r.Optional(j, path, "avoidanceDivisions", d.avoidanceDivisions);
    r.Optional(j, path, "avoidanceRings", d.avoidanceRings);
    r.Optional(j, path, "avoidanceDepth", d.avoidanceDepth);
    r.Optional(j, path, "avoidanceVelocityBias", d.avoidanceVelocityBias);
    r.Optional(j, path, "maxAgents", d.maxAgents);
    r.Optional(j, path, "destinationTolerance", d.destinationTolerance);
    r.Range("collisionQueryRadii", d.collisionQueryRadii, 1, 100);
    r.Range("pathOptimizationRadii", d.pathOptimizationRadii, 1, 200);
    r.Range("pathOptimizationInterval", d.pathOptimizationInterval, 0, 10);
    // Whole numbers are converted because the range check takes floats; at these sizes, up to
    // 4096, the conversion is exact.
    r.Range("avoidanceDivisions", static_cast<float>(d.avoidanceDivisions), 1, 32);
    r.Range("avoidanceRings", static_cast<float>(d.avoidanceRings), 1, 4);
    r.Range("avoidanceDepth", static_cast<float>(d.avoidanceDepth), 1, 8);
    r.Range("avoidanceVelocityBias", d.avoidanceVelocityBias, 0, 1);
    r.Range("maxAgents", static_cast<float>(d.maxAgents), 1, 4096);
    r.Range("destinationTolerance", d.destinationTolerance, 0, 5);
}

NavCrowdSettings LoadNavigationDef() {
    const std::string file = ContentFolder::File("navigation.json");
    NavCrowdSettings def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

void RegisterNavigationContent(World& world) {
    // If loading throws, the settings are never handed over and the crowd keeps the ones it had.
    NavigationSystem::Of(world).SetCrowdSettings(LoadNavigationDef());
}

}  // namespace bulwark
