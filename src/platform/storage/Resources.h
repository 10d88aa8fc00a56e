#pragma once
// The resource registry: templates and assets by resource path ("Popups/PausePopup", "Sounds/ButtonSound",
// "GameLevel 3"). Content code registers them at start-up; game code loads them by path.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Template.h"

namespace bulwark {

class Resources {
public:
    static void RegisterTemplate(std::string path, Template tmpl);
    // nullptr when nothing is registered at the path.
    static const Template* LoadTemplate(std::string_view path);
    static bool HasTemplate(std::string_view path) { return LoadTemplate(path) != nullptr; }
    static std::vector<std::string> TemplatePaths();

    template <class T>
    static void Register(std::string path, std::shared_ptr<T> asset) {
        Assets()[Key{std::type_index(typeid(T)), std::move(path)}] = std::move(asset);
    }
    // nullptr when no asset of that type is registered at the path.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        auto it = Assets().find(Key{std::type_index(typeid(T)), std::string(path)});
        if (it == Assets().end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second);
    }
    static void Clear();

private:
    struct Key {
        std::type_index type;
        std::string path;
        bool operator<(const Key& o) const { return type != o.type ? type < o.type : path < o.path; }
    };
    static std::map<Key, std::any>& Assets();
    static std::map<std::string, Template, std::less<>>& Templates();
};

}  // namespace bulwark
