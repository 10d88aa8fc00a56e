// Links open only when configured and https, through a program started without a shell.
#include <sys/stat.h>

#include "ServicesSupport.h"
#include "platform/services/LinkOpener.h"

namespace bulwark::test {
namespace {

class LinkOpenerTest : public ServicesWorld {
protected:
    // A stand-in for the desktop's opener: writes its arguments, one per line, next to itself.
    std::string FakeOpener() {
        const auto script = folder / "fake-opener";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                     (folder / "opened.txt").string() + "\"\n";
        chmod(script.c_str(), 0755);
        return script.string();
    }
    // Waits for the opener (its own process) to have written `lines` lines.
    std::string Opened(size_t lines) {
        std::string text;
        for (int i = 0; i < 500; ++i) {
            text = ReadText(folder / "opened.txt");
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
            usleep(10000);
        }
        return text;
    }
};

TEST(LinkAddress, OnlyWellFormedHttpsAddressesPass) {
    struct Case {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://store.example.org/app/bulwark", true},
        {"https://example.org/?q=a;b&c=$(x)", true},
        {"http://example.org", false},
        {"HTTPS://example.org", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeHttpsAddress(c.url), c.safe) << c.url;
}

TEST_F(LinkOpenerTest, ConfiguredHttpsLinksReachTheOpenerAsOneArgument) {
    LinkSettings settings;
    settings.opener = FakeOpener();
    // Shell syntax in an address stays text: no shell ever reads it.
    settings.links = {
        {"store", "https://store.example.org/bulwark?x=$(touch%20" + (folder / "pwned").string() + ")"},
        {"privacy", "https://example.org/privacy"},
        {"plain", "http://example.org/"}};
    services().SetLinks(std::make_unique<DesktopLinkOpener>(settings));
    LinkService& links = services().links();
    EXPECT_TRUE(links.OpenLink("store"));
    EXPECT_TRUE(links.OpenUrl("https://example.org/privacy"));
    const std::string opened = Opened(2);
    EXPECT_EQ(opened, settings.links["store"] + "\n" + "https://example.org/privacy\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    // Refused before anything starts: unknown keys, configured non-https ones, outside strings.
    EXPECT_FALSE(links.OpenLink("unknown"));
    EXPECT_FALSE(links.OpenLink("plain"));
    EXPECT_FALSE(links.OpenUrl("https://elsewhere.example.com/"));
    EXPECT_FALSE(links.OpenUrl("http://example.org/"));
    usleep(50000);
    EXPECT_EQ(ReadText(folder / "opened.txt"), opened);
}

TEST_F(LinkOpenerTest, AMissingOpenerProgramIsReportedAsAFailure) {
    LinkSettings settings;
    settings.opener = (folder / "no-such-opener").string();
    settings.links = {{"store", "https://example.org/"}};
    DesktopLinkOpener opener(settings);
    EXPECT_FALSE(opener.OpenLink("store"));
    EXPECT_TRUE(Log::ContainsFragment("could not start"));
}

}  // namespace
}  // namespace bulwark::test
