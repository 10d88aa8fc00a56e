/*
 * Turns services.json into a ServicesDef and hands its parts to the services the world is using.
 * LoadServicesDef starts from a default-built definition, which the ReadFields overloads fill from
 * the top level downwards, reading values over the defaults and checking limits as they go.
 * RegisterServicesContent finishes that load before it touches a service, so a rejected file
 * changes no settings. The link table ties two parts together: the rate prompt names its address
 * by a key that must exist there.
 */
#include "content/ServicesContent.h"

#include "platform/core/World.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PlatformServices.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HouseAd& d) {
    r.Only(j, path, {"title", "lines", "personal"});
    r.Get(j, path, "title", d.title);
    r.Optional(j, path, "lines", d.lines);
    r.Optional(j, path, "personal", d.personal);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, AdSettings& d) {
    r.Only(j, path, {"ads", "rewardedSeconds", "closeLabel", "skipLabel", "countdownFormat"});
    r.Optional(j, path, "ads", d.ads);
    // Tested after the read, so it judges the list that will be used, whether it came from the
    // file or was there before.
    if (d.ads.empty()) r.Fail(DataReader::Join(path, "ads"), "expected at least one advertisement");
    r.Optional(j, path, "rewardedSeconds", d.rewardedSeconds);
    r.Range(DataReader::Join(path, "rewardedSeconds"), d.rewardedSeconds, 0.5f, 120);
    r.Optional(j, path, "closeLabel", d.closeLabel);
    r.Optional(j, path, "skipLabel", d.skipLabel);
    r.Optional(j, path, "countdownFormat", d.countdownFormat);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, RatePromptSettings& d) {
    r.Only(j, path, {"intervalDays", "link", "title", "line", "rateLabel", "laterLabel"});
    r.Optional(j, path, "intervalDays", d.intervalDays);
    if (d.intervalDays < 1) r.Fail(DataReader::Join(path, "intervalDays"), "expected at least 1 day");
    r.Optional(j, path, "link", d.linkKey);
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "line", d.line);
    r.Optional(j, path, "rateLabel", d.rateLabel);
    r.Optional(j, path, "laterLabel", d.laterLabel);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GameServicesSettings& d) {
    r.Only(j, path,
           {"avatarDelayFrames", "leaderboardSize", "leaderboardTitle", "achievementsTitle",
            "emptyLeaderboardLine", "unlockedMark", "lockedMark", "closeLabel", "achievementTitles"});
    // The local starts at the current value, so a missing key leaves the default in place.
    int32_t delay = d.avatarDelayFrames;
    r.Optional(j, path, "avatarDelayFrames", delay);
    if (delay < 1) r.Fail(DataReader::Join(path, "avatarDelayFrames"), "expected at least 1 frame");
    d.avatarDelayFrames = delay;
    int32_t size = static_cast<int32_t>(d.leaderboardSize);
    r.Optional(j, path, "leaderboardSize", size);
    // Tested while the number is still signed: -1 fails here, whereas casting it to size_t first
    // would turn it into a huge count.
    if (size < 1 || size > 100)
        r.Fail(DataReader::Join(path, "leaderboardSize"), "expected 1 to 100 entries");
    d.leaderboardSize = static_cast<size_t>(size);
    r.Optional(j, path, "leaderboardTitle", d.leaderboardTitle);
    r.Optional(j, path, "achievementsTitle", d.achievementsTitle);
    r.Optional(j, path, "emptyLeaderboardLine", d.emptyLeaderboardLine);
    r.Optional(j, path, "unlockedMark", d.unlockedMark);
    r.Optional(j, path, "lockedMark", d.lockedMark);
    r.Optional(j, path, "closeLabel", d.closeLabel);
    // The keys are data rather than fixed field names, so they are walked by hand. A listed
    // achievement gets its new text; titles already in the map for others remain.
    if (auto it = j.find("achievementTitles"); it != j.end()) {
        const std::string at = DataReader::Join(path, "achievementTitles");
        if (!it->is_object()) r.Fail(at, "expected an object of titles by achievement");
        for (const auto& item : it->items()) {
            if (!EnumFromName<AchievementName>(item.key()))
                r.Fail(DataReader::Join(at, item.key().c_str()), "expected the name of an achievement");
            r.Read(item.value(), DataReader::Join(at, item.key().c_str()), d.achievementTitles[item.key()]);
        }
    }
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ServicesDef& d) {
    r.Only(j, path, {"links", "ads", "ratePrompt", "gameServices"});
    if (auto it = j.find("links"); it != j.end()) {
        const std::string links = DataReader::Join(path, "links");
        if (!it->is_object()) r.Fail(links, "expected an object of addresses by key");
        for (const auto& item : it->items()) {
            // Held in a local so that an address enters the map only after the https test.
            std::string url;
            r.Read(item.value(), DataReader::Join(links, item.key().c_str()), url);
            if (!IsSafeHttpsAddress(url))
                r.Fail(DataReader::Join(links, item.key().c_str()), "expected an https address");
            d.links[item.key()] = url;
        }
    }
    r.Optional(j, path, "ads", d.ads);
    r.Optional(j, path, "ratePrompt", d.ratePrompt);
    // Needs links and ratePrompt read first. The key may be the default rather than one from the
    // file, so links must hold it even when ratePrompt is left out.
    if (!d.links.count(d.ratePrompt.linkKey))
        r.Fail(DataReader::Join(path, "ratePrompt.link"), "expected the key of one of the links");
    r.Optional(j, path, "gameServices", d.gameServices);
}

ServicesDef LoadServicesDef() {
    const std::string file = ContentFolder::File("services.json");
    ServicesDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

void RegisterServicesContent(World& world) {
    ServicesDef def = LoadServicesDef();
    PlatformServices& services = PlatformServices::Of(world);
    // An accessor may give null, and that part of the definition is then not applied. For links
    // just the address table is replaced, while the ads and rate prompt settings are replaced
    // whole.
    if (DesktopLinkOpener* links = services.desktopLinks()) links->settings().links = def.links;
    if (HouseAds* ads = services.houseAds()) ads->settings() = def.ads;
    if (HouseRatePrompt* prompt = services.houseRatePrompt()) prompt->settings() = def.ratePrompt;
    GameServices::Of(world).settings = def.gameServices;
}

}  // namespace bulwark
