// The definition records and the shared reader: a file states only what differs from a record's
// defaults, and every complaint names the file, the field path and the expectation.

#include <gtest/gtest.h>

#include <string>

#include "content/ProjectileDefs.h"
#include "content/SuitDefs.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

// Reads JSON text into content records and checks both outcomes: the values a good text leaves in
// the record, and the message a bad one raises. ReadText starts from a default-constructed record
// and has DataReader fill it from an empty root path, so whatever the text omits keeps its initial
// value. ErrorOf runs the same read and turns a ConfigError into a string the tests can compare.
// The name test.json is only a label handed to the reader, which puts it at the front of its
// messages.
template <class Def>
Def ReadText(const std::string& text) {
    Def def;
    DataReader("test.json").Read(DataReader::ParseText(text, "test.json"), "", def);
    return def;
}

// A read that succeeds gives "(no error)", which matches none of the expected messages, so a
// complaint that fails to appear shows up as a mismatch. Exceptions other than ConfigError pass
// through and fail the test.
template <class Def>
std::string ErrorOf(const std::string& text) {
    try {
        ReadText<Def>(text);
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DefinitionTest, AnEntryStatesOnlyWhatDiffersFromTheDefaults) {
    const auto def = ReadText<ProjectileContentDef>(
        R"({"projectiles": [{"name": "Pebble", "kind": "Flame", "speed": 3}]})");
    ASSERT_EQ(def.projectiles.size(), 1u);
    const ProjectileDef& p = def.projectiles[0];
    // Comparing with a fresh record instead of literal numbers lets the defaults be retuned
    // without touching this test.
    const ProjectileDef defaults;
    EXPECT_EQ(p.name, "Pebble");
    EXPECT_EQ(p.kind, ProjectileType::Flame);
    EXPECT_FLOAT_EQ(p.speed, 3);
    EXPECT_FLOAT_EQ(p.damage, defaults.damage);
    EXPECT_FLOAT_EQ(p.diameter, defaults.diameter);
    EXPECT_EQ(p.sideTag, defaults.sideTag);
    EXPECT_EQ(p.build, defaults.build);
    // Sections left out keep theirs too.
    EXPECT_FLOAT_EQ(def.rocket.maxSpeed, RocketDef{}.maxSpeed);
    EXPECT_FLOAT_EQ(def.shell.lifetime, ShellDef{}.lifetime);
}

TEST(DefinitionTest, ComplaintsNameTheFieldPathAndTheExpectation) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {R"({"projectiles": [{"name": "A", "kind": "Flame", "sped": 3}]})",
         "test.json: projectiles[0].sped: unknown field"},
        {R"({"projectiles": [{"name": "A", "kind": "Pebble"}]})",
         "test.json: projectiles[0].kind: expected one of"},
        {R"({"projectiles": [{"name": "A", "kind": "Flame", "color": [1, 1]}]})",
         "test.json: projectiles[0].color: expected [r, g, b] or [r, g, b, a]"},
        {R"({"projectiles": [{"name": "A", "kind": "Flame", "build": "Laser"}]})",
         "test.json: projectiles[0].build: expected one of Straight, Minigun"},
        {R"({"projectiles": [{"name": "A", "kind": "Flame"}, {"name": "B", "kind": "Flame"}]})",
         "test.json: projectiles[1]: expected a kind or resource of its own (projectiles[0] has the same)"},
        {R"({"projectiles": {}})", "test.json: projectiles: expected an array"},
        {R"({"rocket": {}})", "test.json: projectiles: missing"},
        {R"([1, 2])", "test.json: (top level): expected an object"},
        {R"({"projectiles": [)", "test.json: (top level): expected valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf<ProjectileContentDef>(c.text);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means "begins with". The tail stays free, such as the list of names after "expected one
        // of".
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << "\n  gave: " << error;
    }
}

TEST(DefinitionTest, ABodyNamesParentsBeforeItAndHoldsTheRigsPivots) {
    const std::string suit =
        R"({"name": "S", "skins": [{"name": "K", "armour": [1, 1, 1]}], "handWeapon": "W",
                                 "body": BODY})";
    // Swaps the upper-case placeholder for the given array. The search is case-sensitive, so the
    // "body" key in front of it is not hit.
    auto error = [&](const std::string& body) {
        std::string text = suit;
        text.replace(text.find("BODY"), 4, body);
        return ErrorOf<SuitDef>(text);
    };
    // Arm is the first entry, so no pivot can have been listed before it and any parent name is
    // refused.
    EXPECT_EQ(error(R"([{"name": "Arm", "parent": "Hips", "pivot": true}])"),
              "test.json: body[0].parent: expected a pivot listed before, got \"Hips\"");
    EXPECT_EQ(
        error(
            R"([{"name": "Hips", "pivot": true}, {"name": "Plate", "parent": "Hips", "material": "gold"}])"),
        "test.json: body[1].material: expected one of armour, accent, joint, visor, thruster, coil, got "
        "\"gold\"");
    EXPECT_EQ(error(R"([{"name": "Hips", "pivot": true}])"), "test.json: body: expected a pivot named Torso");
}

}  // namespace
}  // namespace bulwark::test
