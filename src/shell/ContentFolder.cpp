/*
 * Works out the folder on each call, so a Set or a changed environment variable counts from the
 * next Path or File.
 */
#include "shell/ContentFolder.h"

#include <cstdlib>

namespace bulwark {

namespace {

std::string& Chosen() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ContentFolder::Path() {
    if (!Chosen().empty()) return Chosen();
    // An empty variable counts as unset.
    if (const char* env = std::getenv("BULWARK_CONTENT_DIR"); env && *env) return env;
    return BULWARK_CONTENT_DIR;
}

std::string ContentFolder::File(const std::string& name) {
    return Path() + "/" + name;
}

void ContentFolder::Set(const std::string& folder) {
    Chosen() = folder;
}

}  // namespace bulwark
