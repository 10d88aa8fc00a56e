#pragma once
// Shields on enemy templates (content/shields.json): which enemies carry one, its strength and its
// dome. The enemy builder asks for the shield of each template it builds.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "shell/DataReader.h"

namespace bulwark {

class GameObject;

struct EnemyShieldDef {
    std::string enemy;  // the enemy template's name in content/enemies/enemies.json
    float hp = 100;
    float radius = 1.5f;
    Vec3 center{0, 1, 0};
    Color color{0.3f, 0.7f, 1, 0.25f};
    Color flashColor{0.85f, 0.95f, 1, 0.6f};
    float flashTime = 0.12f;
    std::string shatterEffect;
};

struct ShieldContentDef {
    std::vector<EnemyShieldDef> shields;
    const EnemyShieldDef* For(const std::string& enemy) const;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, EnemyShieldDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ShieldContentDef& d);

// Reads "shields.json" from the content folder in use; throws ConfigError.
ShieldContentDef LoadShieldContentDef();

// Gives the enemy template `enemyName` (built on `root`) its shield when the content names one.
void AddEnemyShield(GameObject& root, const std::string& enemyName);

}  // namespace bulwark
