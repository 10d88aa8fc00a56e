#pragma once
// A squad of levelled enemies dropped into a scene from its pools (the arena's --enemies): taken from
// the pool by kind, placed in a ring around a spot, activated and levelled, like a wave spawn. It
// keeps the fight's tally: enemies killed, suit deaths, and the suit's life.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "shell/GameEnums.h"

namespace bulwark {

class EnemyTarget;

class EnemySquad : public Component {
public:
    struct Entry {
        EnemyType type = EnemyType::E1Cannon;
        int level = 1;
        int count = 1;
    };
    std::vector<Entry> entries;
    // Where the ring of enemies is centred, and its radius.
    Vec3 spot{};
    float spacing = 3.0f;

    int kills = 0;
    int suitDeaths = 0;
    // Enemies the pools could not give (exhausted).
    int missing = 0;
    int spawned = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The suit's life now, or 0 without a suit.
    float SuitLife() const;

    // Parses "walker:3x2,boss4:1" (template name, level, optional count) with `resolve` turning a
    // name into its kind; false with `error` set on a bad entry or an unknown name.
    using Resolver = std::function<std::optional<EnemyType>(const std::string& name)>;
    static bool Parse(const std::string& spec, const Resolver& resolve, std::vector<Entry>& out,
                      std::string& error);

private:
    void EnemyDied(EnemyTarget* enemy);
    void SuitDied();
};

}  // namespace bulwark
