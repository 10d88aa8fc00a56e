// The save message: layout, round trips, the lengths arrays keep, tolerated variation, and hostile
// bytes that must be refused without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "SaveTestSupport.h"
#include "shell/GameSaves.h"
#include "shell/SaveController.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/NrbfWriter.h"

using namespace bulwark;
using namespace bulwark::testing;

namespace {

// Pins the binary save message byte by byte and checks what the reader makes of altered copies.
// Most tests start from Serialize, find a record by its byte pattern, patch or cut it, and pass
// the result to SaveController::Deserialize. That call ends here in one of three ways: a record,
// an empty optional when the root is not a save record, or SaveFormatError. Load unwraps the
// first, so tests that expect a refusal call Deserialize directly. The patch offsets follow from
// the layout fixed in the first test, so a change of layout must be carried through them.
const std::string kLibrary = "Bulwark, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// EXPECT does not stop the test, so an empty optional is reported here and replaced by a default
// record, which keeps callers from dereferencing nothing.
GameSaves Load(const Bytes& bytes) {
    std::optional<GameSaves> s = SaveController::Deserialize(bytes);
    EXPECT_TRUE(s.has_value());
    return s ? *s : GameSaves();
}

// A record with every field away from its default and several arrays resized.
GameSaves Modified() {
    GameSaves s;
    s.currentPlayer = 3;
    s.currentMenuPlayer = 4;
    s.currentSecondaryWeapon = 2;
    s.currentMenuSecondaryWeapon = 1;
    // Three suits instead of the default twenty, so the round trip also shows that the stored
    // count wins.
    s.playerProperties.resize(3);
    for (int i = 0; i < 3; ++i) {
        auto& p = s.playerProperties[static_cast<size_t>(i)];
        p.armorLevel.level = 1 + i;
        p.specialLevel.level = 2 + i;
        p.armorPrices = {5, -7, 2147483647};
        p.primaryWeaponLevel.level = 3 + i;
        p.selectedSkin = 7 - i;
        p.skinOwned[static_cast<size_t>(i) + 1] = 1;
        p.primaryWeaponsOwned.clear();
        p.sniperWeaponsOwned[19] = 9;
        // The smallest Int32 is written as a subtraction because 2147483648 does not fit in an
        // int.
        p.minigunWeaponsOwned = {-2147483647 - 1};
        p.specialWeaponsOwned[5] = 6;
        p.specialWeaponLevel.level = 4;
        p.currentSpecialWeapon.level = 5;
        p.currentSkin.level = 6;
    }
    s.fxVolume = 0.1f;
    s.musicVolume = 0;
    s.currentMission = 7;
    s.currentObjective = 2;
    s.missionsLocked = {0, 0, 0, 1};
    // Six entries instead of the default five, among them the largest finite float, a very small
    // one and negative zero.
    s.money = {12.5f, 1e-7f, 3.4028235e38f, -0.0f, 1000.25f, 7};
    s.level = {2, 3, 4, 5, 16};
    s.levelPoints = {1, 0, 2, 0, 9};
    s.parts = 123456;
    s.highScore = 98765.4321f;
    s.tutorialSeen = s.tutorialMenu = s.consentGiven = true;
    s.consent = false;
    s.levelExperience[3] = 1;
    s.characterOwned[4] = 1;
    s.charactersPrices = {1, 1, 10};
    s.currentPrimaryWeapon.level = 11;
    s.currentGunWeapon.level = 12;
    s.currentMinigunWeapon.level = 13;
    s.currentSniperWeapon.level = 14;
    s.currentRocketWeapon.level = 15;
    s.currentRifleWeapon.level = 16;
    s.secondaryWeaponsOwned[2] = 1;
    s.secondaryWeaponsPrices[1] = 40;
    s.gunWeaponPrices.assign(25, 0);
    s.minigunWeaponsPrices[0] = 2;
    s.sniperWeaponsPrices[19] = -1;
    return s;
}

// Record type 15, then id, length and element type: the length sits at offset 5 and the elements
// begin at offset 10. Element type 8 is Int32 and 11 is Single.
Bytes PrimitiveArrayHeader(int32_t id, int32_t length, uint8_t primitive) {
    return Cat({{15}, Le32(id), Le32(length), {primitive}});
}

}  // namespace

TEST(SaveFormat, DefaultRecordHasTheFixedLayout) {
    const Bytes m = Serialize(GameSaves());
    // Header: root id 1, header id -1, version 1.0; then library 2.
    const Bytes head = Cat({{0},
                            Le32(1),
                            Le32(-1),
                            Le32(1),
                            Le32(0),
                            {12},
                            Le32(2),
                            Str(kLibrary),
                            {5},
                            Le32(1),
                            Str("GameSaves"),
                            Le32(33),
                            Str("currentPlayer")});
    // This must stop the test on failure, because the range built next would run past the end of a
    // shorter message.
    ASSERT_GE(m.size(), head.size());
    EXPECT_EQ(Bytes(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_EQ(m.back(), 11) << "message-end record";

    // Objects follow in order of first reference: the suit array is 3, then the root's arrays,
    // the first Level (11, with its member list), the later Levels pointing at it, ...
    const size_t suits = Find(m, Cat({{7},
                                      Le32(3),
                                      {0},
                                      Le32(1),
                                      Le32(20),
                                      {4},
                                      Str("GameSaves+PlayerProperties"),
                                      Le32(2),
                                      {9},
                                      Le32(22),
                                      {9},
                                      Le32(23)}));
    const size_t locked = Find(m, PrimitiveArrayHeader(4, 25, 8));
    const size_t money = Find(m, PrimitiveArrayHeader(5, 5, 11));
    const size_t level = Find(
        m, Cat({{5}, Le32(11), Str("GameSaves+Level"), Le32(1), Str("level"), {0}, {8}, Le32(2), Le32(0)}));
    // Record type 1 has no member list of its own: after its id 12 it names object 11, whose list
    // applies, and then gives the value.
    const size_t gun = Find(m, Cat({{1}, Le32(12), Le32(11), Le32(0)}));
    const size_t owned = Find(m, PrimitiveArrayHeader(17, 20, 8));
    const size_t suit0 =
        Find(m, Cat({{5}, Le32(22), Str("GameSaves+PlayerProperties"), Le32(13), Str("armorLevel")}));
    // The 54 follows from the numbering: suits take 22 to 41, and the first suit has 13 members of
    // which only selectedSkin is a plain value, so its twelve objects take 42 to 53.
    const size_t suit1 = Find(m, Cat({{1}, Le32(23), Le32(22), {9}, Le32(54)}));
    EXPECT_LT(suits, locked);
    EXPECT_LT(locked, money);
    EXPECT_LT(money, level);
    EXPECT_LT(level, gun);
    EXPECT_LT(gun, owned);
    EXPECT_LT(owned, suit0);
    EXPECT_LT(suit0, suit1);
    // Member types of the root: four Int32, then the suit array as class "GameSaves+PlayerProperties[]".
    Find(m, Cat({Str("sniperWeaponsPrices"), {0, 0, 0, 0, 4, 0, 0, 0, 0, 7}}));
    // A primitive or primitive array adds one type byte, a class member its name and library id.
    // The nine bytes after the suit array run from fxVolume to parts, with 11 for the two volumes
    // and for money.
    Find(m,
         Cat({{8, 8, 8, 8}, Str("GameSaves+PlayerProperties[]"), Le32(2), {11, 11, 8, 8, 8, 11, 8, 8, 8}}));
}

TEST(SaveFormat, RoundTripKeepsEveryField) {
    for (const GameSaves& original : {GameSaves(), Modified()}) {
        const GameSaves loaded = Load(Serialize(original));
        EXPECT_EQ(loaded, original);
        EXPECT_EQ(loaded.playerProperties.size(), original.playerProperties.size());
    }
    // Without this, a Modified that had slipped back to the defaults would let the loop pass while
    // testing one record twice.
    EXPECT_NE(Modified(), GameSaves());
}

TEST(SaveFormat, ArraysKeepTheirStoredLengths) {
    GameSaves s;
    s.missionsLocked = {0, 1, 1};
    // An empty array has to come back empty, not filled with the five default entries.
    s.money = {};
    s.playerProperties.resize(3);
    s.playerProperties[1].skinOwned = {1, 1, 1};
    s.levelExperience.resize(40, 7);
    const GameSaves loaded = Load(Serialize(s));
    EXPECT_EQ(loaded.missionsLocked, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_TRUE(loaded.money.empty());
    EXPECT_EQ(loaded.playerProperties.size(), 3u);
    EXPECT_EQ(loaded.playerProperties[1].skinOwned.size(), 3u);
    // Suit 0 was not touched, so the shorter array of suit 1 must not affect its default twenty
    // entries.
    EXPECT_EQ(loaded.playerProperties[0].skinOwned.size(), 20u);
    EXPECT_EQ(loaded.levelExperience.size(), 40u);
}

TEST(SaveFormat, BufferGrowsLikeTheMemoryStreamAndPadsWithZeros) {
    nrbf::MemoryStreamBuffer small;
    small.Write("abc", 3);
    EXPECT_EQ(small.Capacity(), 256u);
    std::vector<uint8_t> big(300, 1);
    // 3 + 300 = 303 bytes do not fit in 256, and doubling once to 512 is enough.
    small.Write(big.data(), big.size());
    EXPECT_EQ(small.Capacity(), 512u) << "twice the old capacity";
    // 303 + 2000 = 2303 bytes exceed the doubled 1024, so the capacity becomes exactly the size
    // needed.
    small.Write(std::vector<uint8_t>(2000).data(), 2000);
    EXPECT_EQ(small.Capacity(), 2303u) << "what is needed, when more than twice";

    nrbf::MemoryStreamBuffer buffer;
    nrbf::WriteGameSaves(GameSaves(), buffer);
    const size_t message = buffer.Message().size();
    // Plain doubling is the right expectation only while no single write needs more than twice the
    // capacity at hand, so this relies on the writer adding the record in small pieces.
    size_t expected = 256;
    while (expected < message)
        expected *= 2;
    EXPECT_EQ(buffer.Capacity(), expected);
    // Message covers the written bytes and Backing the whole buffer, so this walks the unused
    // tail.
    for (size_t i = message; i < buffer.Backing().size(); ++i)
        ASSERT_EQ(buffer.Backing()[i], 0) << i;
}

TEST(SaveFormat, AnythingAfterTheMessageEndIsIgnored) {
    const Bytes m = Serialize(Modified());
    // Zero is itself a record type, the header's, so a reader that went on past the end record
    // would try to parse this padding.
    for (size_t zeros : {size_t{0}, size_t{1}, size_t{7}, size_t{4096}, size_t{100000}}) {
        Bytes padded = m;
        padded.resize(m.size() + zeros, 0);
        EXPECT_EQ(Load(padded), Modified()) << zeros << " zeros";
    }
    Bytes junk = m;
    // With i below 64 the top bit of 0xA5 survives, so no byte here is zero and the ignored tail
    // does not look like padding.
    for (int i = 0; i < 50; ++i)
        junk.push_back(static_cast<uint8_t>(0xA5 ^ i));
    EXPECT_EQ(Load(junk), Modified());
}

TEST(SaveFormat, LibraryNameAndVersionDoNotMatter) {
    const Bytes m = Serialize(Modified());
    // The 300-character name needs a two-byte length prefix, since one byte reaches only 127.
    // Names of other lengths also shift the records behind them, so nothing may depend on absolute
    // positions.
    for (const std::string& other :
         std::vector<std::string>{"Game, Version=9.8.7.6, Culture=neutral, PublicKeyToken=null", "x",
                                  "Bulwark, Version=2.0.0.0, Culture=fr-FR, PublicKeyToken=0123456789abcdef",
                                  std::string(300, 'L')}) {
        const Bytes renamed = Replace(m, Str(kLibrary), Str(other));
        EXPECT_EQ(Load(renamed), Modified()) << other;
    }
    // An empty library name binds nothing.
    EXPECT_THROW(SaveController::Deserialize(Replace(m, Str(kLibrary), Str(""))), SaveFormatError);
}

TEST(SaveFormat, MembersAreMatchedByNameInAnyOrder) {
    GameSaves s;
    s.playerProperties[0].armorLevel.level = 1;
    s.playerProperties[0].specialLevel.level = 2;
    // Swap the two names in the suit's member list: the stream's first value is now specialLevel.
    const Bytes swapped = Replace(Serialize(s), Cat({Str("armorLevel"), Str("specialLevel")}),
                                  Cat({Str("specialLevel"), Str("armorLevel")}));
    const GameSaves loaded = Load(swapped);
    // The values 1 and 2 stay where they were and only the names moved, so each lands in the other
    // field. Both members are Levels, so the type list still fits.
    EXPECT_EQ(loaded.playerProperties[0].armorLevel.level, 2);
    EXPECT_EQ(loaded.playerProperties[0].specialLevel.level, 1);
    EXPECT_EQ(loaded.playerProperties[1].armorLevel.level, 0);
}

TEST(SaveFormat, LevelsAreNeverSharedAfterALoad) {
    GameSaves loaded = Load(Serialize(GameSaves()));
    // All default Levels hold 0, so a reader that handed out one object for several of them would
    // go unnoticed until one is changed, as here.
    loaded.playerProperties[0].armorLevel.level = 4;
    loaded.currentGunWeapon.level = 3;
    EXPECT_EQ(loaded.playerProperties[1].armorLevel.level, 0);
    EXPECT_EQ(loaded.playerProperties[0].specialLevel.level, 0);
    EXPECT_EQ(loaded.currentMinigunWeapon.level, 0);

    // Even a stream where two members refer to one Level object gives two separate levels.
    GameSaves s;
    s.currentPrimaryWeapon.level = 9;
    Bytes shared = Serialize(s);
    // This is the last member name of the root. Searching from here skips the names and types, so
    // the match is the reference among the root's values.
    const size_t root = Find(shared, Str("sniperWeaponsPrices"));
    // The + 1 steps over the record byte 9 to the id. Object 12 stays in the message with no
    // reference to it, and the load still succeeds.
    Poke32(shared, Find(shared, Cat({{9}, Le32(12)}), root) + 1, 11);  // currentGunWeapon -> object 11
    GameSaves two = Load(shared);
    EXPECT_EQ(two.currentGunWeapon.level, 9);
    two.currentGunWeapon.level = 1;
    EXPECT_EQ(two.currentPrimaryWeapon.level, 9);
}

TEST(SaveFormat, NullReferencesReadAsEmptyValues) {
    GameSaves s;
    s.currentGunWeapon.level = 5;
    Bytes m = Serialize(s);
    const size_t root = Find(m, Str("sniperWeaponsPrices"));
    // missionsLocked (object 4) and currentGunWeapon (object 12) become null references.
    for (int32_t id : {4, 12}) {
        const size_t at = Find(m, Cat({{9}, Le32(id)}), root);
        // A reference takes five bytes, the 9 and an id, while a null is the single byte 10. Each
        // swap shortens the message by four bytes, but root stays valid because the edits lie
        // behind it.
        m.erase(m.begin() + static_cast<std::ptrdiff_t>(at), m.begin() + static_cast<std::ptrdiff_t>(at + 5));
        m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), 10);
    }
    const GameSaves loaded = Load(m);
    // A null array reads as empty, not as the 25 default entries. Likewise the weapon below reads
    // 0 although object 12 still holds 5.
    EXPECT_TRUE(loaded.missionsLocked.empty());
    EXPECT_EQ(loaded.currentGunWeapon.level, 0);
    EXPECT_EQ(loaded.money, GameSaves().money);
}

TEST(SaveFormat, RootOfAnotherTypeGivesNothing) {
    Bytes m = Serialize(GameSaves());
    // Offset 1 is the root id, directly behind the header's record byte.
    Poke32(m, 1, 11);  // the root is now the first Level
    // The message is still well formed, so the answer is an empty optional and not a
    // SaveFormatError.
    EXPECT_FALSE(SaveController::Deserialize(m).has_value());
}

// Hostile and damaged messages: each must be refused with SaveFormatError, never crash or hang.
TEST(SaveFormat, HostileMessagesAreRefused) {
    const Bytes m = Serialize(GameSaves());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Patches a fresh copy of the message each time, so a case carries one fault. The offset
    // counts from the start of the matched pattern, which must be specific enough to hit the
    // wanted record.
    auto patch32 = [&](const char* name, const Bytes& at, size_t offset, int32_t v) {
        Bytes b = m;
        Poke32(b, Find(b, at) + offset, v);
        cases.push_back({name, b});
    };
    patch32("huge primitive array", PrimitiveArrayHeader(4, 25, 8), 5, 0x7fffffff);
    patch32("negative primitive array", PrimitiveArrayHeader(4, 25, 8), 5, -1);
    patch32("array longer than the bytes", PrimitiveArrayHeader(4, 25, 8), 5, 4000);
    // In this header the id is at offset 1, the array kind at 5, the rank at 6 and the length at
    // 10.
    patch32("huge suit array", Cat({{7}, Le32(3), {0}, Le32(1), Le32(20)}), 10, 0x7fffffff);
    patch32("suit array rank 2", Cat({{7}, Le32(3), {0}, Le32(1), Le32(20)}), 6, 2);
    // The class name takes ten bytes, one for its length and nine letters, which puts the member
    // count at offset 10.
    patch32("huge member count", Cat({Str("GameSaves"), Le32(33)}), 10, 0x40000000);
    patch32("reference to a missing id", Cat({{9}, Le32(3)}), 1, 999);
    patch32("repeated id", Cat({{1}, Le32(12), Le32(11)}), 1, 11);
    patch32("suit refers to the root (a cycle)", Cat({{9}, Le32(22)}), 1, 1);
    patch32("level member refers to an array", Cat({{9}, Le32(12)}), 1, 4);
    patch32("int array member refers to a float array", Cat({{9}, Le32(4)}), 1, 5);
    patch32("metadata id not defined", Cat({{1}, Le32(12), Le32(11)}), 5, 77);
    // 16 bytes of class name, 4 of member count, 6 of member name and 2 of types put the library
    // id at offset 28. The message defines library 2, so 5 names nothing.
    patch32("class in an undefined library", Cat({Str("GameSaves+Level"), Le32(1), Str("level"), {0, 8}}), 28,
            5);
    // The record byte, root id and header id fill nine bytes, so the major version starts at
    // offset 9.
    patch32("format version 2", {0, 1, 0, 0, 0}, 9, 2);
    {
        Bytes b = m;
        // A length of 127 instead of 13 makes this name swallow those behind it.
        b[Find(b, Cat({Str("currentPlayer"), Str("currentMenuPlayer")}))] = 0x7f;  // name length
        cases.push_back({"damaged member name", b});
    }
    {
        Bytes b = m;
        b[Find(b, Cat({{8, 8, 8, 8}, Str("GameSaves+PlayerProperties[]")}))] = 11;  // currentPlayer as Single
        cases.push_back({"member of the wrong primitive type", b});
    }
    {
        // Here the unknown name replaces a known one, so currentObjective is also absent. An
        // unknown member added to a full set is a different case, which loads as a save from a
        // newer build.
        Bytes b = Replace(m, Str("currentObjective"), Str("currentObjectivX"));
        cases.push_back({"unknown member", b});
    }
    {
        Bytes b = Replace(m, Str("currentObjective"), Str("currentMission"));
        cases.push_back({"repeated member", b});
    }
    {
        // The last letter becomes the digit 1; the length is unchanged, so only the name is wrong.
        Bytes b = Replace(m, Str("GameSaves+Level"), Str("GameSaves+Leve1"));
        cases.push_back({"unknown class", b});
    }
    {
        Bytes b = m;
        b.back() = 0x30;
        cases.push_back({"unknown record type", b});
    }
    {
        Bytes b = m;
        b.back() = 6;  // a string object has no place here
        cases.push_back({"foreign record type", b});
    }
    {
        Bytes b = m;
        b.pop_back();
        cases.push_back({"no message end", b});
    }
    cases.push_back({"empty", {}});
    cases.push_back({"zeros", Bytes(64, 0)});
    // The message begins and ends correctly but holds no object with the root id 1.
    cases.push_back({"header only", Cat({{0}, Le32(1), Le32(-1), Le32(1), Le32(0), {11}})});
    // Seven bits per byte, low group first: ff ff ff ff 0f decodes to 0xffffffff, a length far
    // beyond the bytes that follow.
    cases.push_back(
        {"huge string length",
         Cat({{0}, Le32(1), Le32(-1), Le32(1), Le32(0), {12}, Le32(2), {0xff, 0xff, 0xff, 0xff, 0x0f}})});
    // Five groups of seven bits already cover 32 bits, so a fifth byte that still announces a
    // sixth is refused, even though the value would be zero.
    cases.push_back(
        {"overlong length prefix",
         Cat({{0}, Le32(1), Le32(-1), Le32(1), Le32(0), {12}, Le32(2), {0x80, 0x80, 0x80, 0x80, 0x80, 0}})});
    // The array has two elements, while record 14 claims a run of three nulls.
    cases.push_back({"run of nulls past the array end", Cat({{0},
                                                             Le32(1),
                                                             Le32(-1),
                                                             Le32(1),
                                                             Le32(0),
                                                             {12},
                                                             Le32(2),
                                                             Str("L"),
                                                             {7},
                                                             Le32(3),
                                                             {0},
                                                             Le32(1),
                                                             Le32(2),
                                                             {4},
                                                             Str("GameSaves+PlayerProperties"),
                                                             Le32(2),
                                                             {14},
                                                             Le32(3),
                                                             {11}})});
    // Here the run matches the array length exactly, so comparing the two finds no fault and the
    // length itself has to be refused.
    cases.push_back({"billion nulls", Cat({{0},
                                           Le32(1),
                                           Le32(-1),
                                           Le32(1),
                                           Le32(0),
                                           {12},
                                           Le32(2),
                                           Str("L"),
                                           {7},
                                           Le32(3),
                                           {0},
                                           Le32(1),
                                           Le32(1000000000),
                                           {4},
                                           Str("GameSaves+PlayerProperties"),
                                           Le32(2),
                                           {14},
                                           Le32(1000000000),
                                           {11}})});
    {
        // The ids 100 to 199 are all different, so the case does not turn on a repeated library
        // id.
        Bytes b = Cat({{0}, Le32(1), Le32(-1), Le32(1), Le32(0)});
        for (int i = 0; i < 100; ++i)
            b = Cat({b, {12}, Le32(100 + i), Str("L")});
        cases.push_back({"too many libraries", Cat({b, {11}})});
    }
    for (const Case& c : cases) {
        EXPECT_THROW(SaveController::Deserialize(c.bytes), SaveFormatError) << c.name;
    }
}

TEST(SaveFormat, EveryTruncationIsRefused) {
    const Bytes m = Serialize(Modified());
    // The longest cut lacks only the closing byte 11, so a message is refused without it even when
    // its objects are complete.
    for (size_t n = 0; n < m.size(); ++n) {
        Bytes cut(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_THROW(SaveController::Deserialize(cut), SaveFormatError) << n;
    }
}

TEST(SaveFormat, CapsOnRecordsAndValues) {
    const Bytes m = Serialize(GameSaves());
    nrbf::ReaderLimits few;
    // The twenty default suits with twelve objects each already make 240 records.
    few.maxRecords = 100;
    EXPECT_THROW(nrbf::ReadGameSaves(m, few), SaveFormatError);
    nrbf::ReaderLimits small;
    small.maxValues = 1000;
    EXPECT_THROW(nrbf::ReadGameSaves(m, small), SaveFormatError);
    nrbf::ReaderLimits copies;
    copies.maxMaterialized = 500;
    EXPECT_THROW(nrbf::ReadGameSaves(m, copies), SaveFormatError);
    // The same bytes load under the default limits, so the refusals above come from the lowered
    // caps.
    EXPECT_NO_THROW(nrbf::ReadGameSaves(m));
}

// Every suit entry refers to the same suit object, which refers to the same big array six times:
// the copies made while loading are capped, so a small file cannot demand gigabytes.
TEST(SaveFormat, SharedObjectsCannotBlowUpMemory) {
    GameSaves s;
    s.playerProperties.assign(4000, GameSaves::PlayerProperties());
    s.playerProperties[0].armorPrices.assign(200000, 1);
    Bytes m = Serialize(s);
    // Point every suit reference at the first suit and every suit array member at its first array.
    const size_t suitArray = Find(m, Cat({{7}, Le32(3)}));
    // Skips the array header: type 1, id 4, kind 1, rank 4, length 4, element type 1, class name
    // 27 (a length byte and 26 letters) and library id 4.
    const size_t firstRef = suitArray + 1 + 4 + 1 + 4 + 4 + 1 + 27 + 4;
    int32_t firstSuit = 0;
    std::memcpy(&firstSuit, &m[firstRef + 1], 4);
    // References are five bytes apart. With all 4000 on the first suit, copying its 200,000
    // numbers for each would make 800 million Int32 values, about 3.2 GB from a far smaller
    // message.
    for (size_t i = 0; i < 4000; ++i)
        Poke32(m, firstRef + i * 5 + 1, firstSuit);
    EXPECT_THROW(SaveController::Deserialize(m), SaveFormatError);
}

TEST(SaveFormat, RandomBytesAndBitFlipsNeverCrash) {
    const Bytes m = Serialize(Modified());
    // The fixed seed gives the same flips and lengths on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    size_t refused = 0;
    for (size_t i = 0; i < m.size(); i += 3) {
        Bytes b = m;
        b[i] ^= static_cast<uint8_t>(1u << (rng() % 8));
        try {
            // A flip may only change a stored number and still load, so the result is not checked.
            // An exception of another type is not caught here and fails the test.
            SaveController::Deserialize(b);
        } catch (const SaveFormatError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0u);
    for (int k = 0; k < 200; ++k) {
        Bytes b(rng() % 4096);
        for (auto& x : b)
            x = static_cast<uint8_t>(rng());
        // Byte 0 is the header's record type; setting it lets the random data get past the first
        // check more often than chance would.
        if (!b.empty()) b[0] = 0;
        EXPECT_THROW(SaveController::Deserialize(b), SaveFormatError);
    }
}
