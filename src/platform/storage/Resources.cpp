/*
 * Keeps the template and asset maps in function-local statics, built on first use, so registration
 * works even during static initialisation. Registering a path again replaces its entry.
 */
#include "platform/storage/Resources.h"

namespace bulwark {

std::map<Resources::Key, std::any>& Resources::Assets() {
    static std::map<Key, std::any> assets;
    return assets;
}

std::map<std::string, Template, std::less<>>& Resources::Templates() {
    static std::map<std::string, Template, std::less<>> templates;
    return templates;
}

void Resources::RegisterTemplate(std::string path, Template tmpl) {
    Templates()[std::move(path)] = std::move(tmpl);
}

// The pointer leads into the map: other registrations leave it valid, but Clear ends its life.
const Template* Resources::LoadTemplate(std::string_view path) {
    auto it = Templates().find(path);
    return it == Templates().end() ? nullptr : &it->second;
}

std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> out;
    for (const auto& [k, v] : Templates())
        out.push_back(k);
    return out;
}

void Resources::Clear() {
    Assets().clear();
    Templates().clear();
}

}  // namespace bulwark
