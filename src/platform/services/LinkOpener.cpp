/*
 * Turns a configured key or address into a launched opener process. Both entry points resolve
 * against LinkSettings first, and an empty result from the resolvers means a refusal that has
 * already been logged. The address variant finds the matching key and continues through the key
 * variant, so both pass the same check. NullLinkService then records the address, while
 * DesktopLinkOpener hands it to Launch, which forks twice and blocks until the exec has succeeded
 * or failed.
 */
#include "platform/services/LinkOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace bulwark {

bool IsSafeHttpsAddress(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    // The scheme takes 8 characters, so at least 9 are needed; this also keeps the read of the
    // first host character below in bounds.
    if (url.size() <= kScheme.size() || url.size() > 2048) return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (url[i] != kScheme[i]) return false;
    // A host must follow the scheme.
    const char first = url[kScheme.size()];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    for (const char c : url) {
        // Plain char may be signed: bytes of 0x80 and up would then be negative and fail the 0x20
        // test. As unsigned they pass.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string ResolveConfiguredLink(const LinkSettings& settings, std::string_view key) {
    const auto it = settings.links.find(std::string(key));
    if (it == settings.links.end()) {
        Log::Warning("Link not opened: no address is configured as '" + std::string(key) + "'");
        return {};
    }
    if (!IsSafeHttpsAddress(it->second)) {
        Log::Warning("Link not opened: the address configured as '" + std::string(key) + "' is not https");
        return {};
    }
    return it->second;
}

std::string ResolveConfiguredUrl(const LinkSettings& settings, std::string_view url) {
    // The match is exact, so a configured address with an added slash or query is refused.
    for (const auto& [key, address] : settings.links)
        if (address == url) return ResolveConfiguredLink(settings, key);
    Log::Warning("Link not opened: the address is not a configured one");
    return {};
}

bool NullLinkService::OpenLink(std::string_view key) {
    std::string url = ResolveConfiguredLink(settings_, key);
    if (url.empty()) return false;
    opened.push_back(std::move(url));
    return true;
}

bool NullLinkService::OpenUrl(std::string_view url) {
    std::string checked = ResolveConfiguredUrl(settings_, url);
    if (checked.empty()) return false;
    opened.push_back(std::move(checked));
    return true;
}

bool DesktopLinkOpener::OpenLink(std::string_view key) {
    const std::string url = ResolveConfiguredLink(settings_, key);
    return !url.empty() && Launch(url);
}

bool DesktopLinkOpener::OpenUrl(std::string_view url) {
    const std::string checked = ResolveConfiguredUrl(settings_, url);
    return !checked.empty() && Launch(checked);
}

bool DesktopLinkOpener::Launch(const std::string& url) const {
    if (settings_.opener.empty()) {
        Log::Warning("Link not opened: no opener program is configured");
        return false;
    }
    // The grandchild runs the opener, so the game neither waits for the browser nor leaves a zombie;
    // a close-on-exec pipe carries an exec failure back.
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        // The middle process exits at once, so the waitpid below returns quickly; code 1 reports a
        // failed second fork. _exit, unlike exit, does not run the game's atexit handlers or flush
        // its copied stdio buffers.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        char* const argv[] = {const_cast<char*>(settings_.opener.c_str()), const_cast<char*>(url.c_str()),
                              nullptr};
        // execvp returns only on failure. On success close-on-exec shuts the last write end, so
        // the parent reads end of file and got is 0; otherwise it reads the errno sent below.
        execvp(argv[0], argv);
        const int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof(err));
        (void)ignored;
        _exit(127);
    }
    // The parent must drop its own write end first, or the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &execError, sizeof(execError));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got > 0) {
        Log::Warning("Link not opened: could not start " + settings_.opener +
                     (got > 0 ? std::string(": ") + std::strerror(execError) : std::string()));
        return false;
    }
    Log::Info("Opened link " + url);
    return true;
}

}  // namespace bulwark
