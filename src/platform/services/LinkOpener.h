#pragma once
// Opening a web page in the desktop's browser. Only the addresses the game configured can be opened,
// each by its key ("store", "privacy"), and only https ones: a string that came from outside (a save,
// a remote value, a text field) is never handed to the opener. The opener runs as its own process
// with an argument vector (fork and exec, no shell), so nothing in an address is ever interpreted.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bulwark {

struct LinkSettings {
    // The program that opens an address, looked up on PATH when it has no slash.
    std::string opener = "xdg-open";
    // Address by key; only these are ever opened.
    std::map<std::string, std::string> links;
};

// Whether `url` is a well-formed https address without spaces or control characters.
bool IsSafeHttpsAddress(std::string_view url);

class LinkService {
public:
    virtual ~LinkService() = default;
    // Opens the configured address of `key`; false (and a log line) when it is unknown or unsafe, or
    // the opener could not be started.
    virtual bool OpenLink(std::string_view key) = 0;
    // Opens `url` only when it is one of the configured addresses.
    virtual bool OpenUrl(std::string_view url) = 0;
};

// Checks like the desktop opener and remembers what it would have opened (tests).
class NullLinkService final : public LinkService {
public:
    explicit NullLinkService(LinkSettings settings = {}) : settings_(std::move(settings)) {}
    bool OpenLink(std::string_view key) override;
    bool OpenUrl(std::string_view url) override;
    std::vector<std::string> opened;

private:
    LinkSettings settings_;
};

class DesktopLinkOpener final : public LinkService {
public:
    explicit DesktopLinkOpener(LinkSettings settings = {}) : settings_(std::move(settings)) {}
    bool OpenLink(std::string_view key) override;
    bool OpenUrl(std::string_view url) override;
    LinkSettings& settings() { return settings_; }

private:
    bool Launch(const std::string& url) const;
    LinkSettings settings_;
};

// The configured address for `key` or for `url` when it passes the checks; empty otherwise.
std::string ResolveConfiguredLink(const LinkSettings& settings, std::string_view key);
std::string ResolveConfiguredUrl(const LinkSettings& settings, std::string_view url);

}  // namespace bulwark
