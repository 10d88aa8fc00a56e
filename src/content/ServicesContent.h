#pragma once
// The platform services' settings as data (content/services.json): the addresses links may open by
// key, the house advertisements and the rewarded video's length, the rate prompt's interval and
// texts, and the game services' avatar delay and view texts. Applied to the world's services at boot.

#include <map>
#include <string>
#include <vector>

#include "platform/services/Ads.h"
#include "platform/services/GameServices.h"
#include "platform/services/RatePrompt.h"
#include "shell/DataReader.h"

namespace bulwark {

class World;

struct ServicesDef {
    std::map<std::string, std::string> links;
    AdSettings ads;
    RatePromptSettings ratePrompt;
    GameServicesSettings gameServices;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ServicesDef& d);
ServicesDef LoadServicesDef();

// Reads "services.json" (a bad file stops start-up) and gives its settings to the services in use.
void RegisterServicesContent(World& world);

}  // namespace bulwark
