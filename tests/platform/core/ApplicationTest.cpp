#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Tags.h"

using namespace engine;

// Addresses reach the opener as one argument; anything that is not a plain
// web or mail address is refused before a process is started.
TEST(Application, OpenURLRefusesWhatIsNotAWebOrMailAddress) {
    auto info = Application::Get();
    auto headless = info;
    headless.headless = true;  // never start a browser from a test
    headless.openableFiles = {"/game/docs/privacy.html", "/game/docs/terms.html"};
    Application::Configure(headless);
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"mailto:support@example.org", true},
        {"file:///etc/passwd", false},
        // The game's own pages, and nothing beside or around them.
        {"file:///game/docs/privacy.html", true},
        {"file:///game/docs/terms.html", true},
        {"file:///game/docs/other.html", false},
        {"file:///game/docs/privacy.html#top", false},
        {"file:///game/docs/../docs/privacy.html", false},
        {"file://game/docs/privacy.html", false},
        {"file:/game/docs/privacy.html", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https://example.org/\nrm -rf /", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.opened ? 0 : 1);
    }
    Application::Configure(info);
}

// A page opens its own files by addresses relative to itself; only the
// listed names go through, and only where the page opens addresses itself.
TEST(Application, APageOpensOnlyItsOwnListedFiles) {
    static std::vector<std::string> opened;
    opened.clear();
    auto info = Application::Get();
    auto page = info;
    page.headless = false;
    page.pageFiles = {"privacy.html", "terms.html"};
    page.openAddress = [](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Application::Configure(page);
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"privacy.html", true},     {"terms.html", true},       {"other.html", false},
        {"privacy.html?x=1", false}, {"../privacy.html", false}, {"/privacy.html", false},
        {"file://privacy.html", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"privacy.html", "terms.html"}));

    // A desktop program has no page to resolve them against.
    page.openAddress = nullptr;
    page.headless = true;
    Application::Configure(page);
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("privacy.html"));
    Application::Configure(info);
}

// Each address opened used to leave its opener behind as a zombie process.
TEST(Application, OpenersAreReaped) {
    auto info = Application::Get();
    auto real = info;
    real.headless = false;
    real.opener = "true";  // exits at once, like an opener handing off to a running browser
    Application::Configure(real);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Application::OpenURL("https://example.org"));
    Application::WaitForOpeners();
    // No child is left, running or dead.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    Application::Configure(info);
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::IndexOf("Ground"), Layers::Ground);
    EXPECT_EQ(Layers::Name(Layers::Coin), "Coin");
    EXPECT_EQ(Layers::IndexOf("Nope"), -1);
    EXPECT_EQ(Layers::Name(32), "");
    EXPECT_EQ(Layers::Mask({"Ground", "Coin", "Nope"}), Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Coin));
    EXPECT_TRUE(Tags::IsKnown("HitMovingTrain"));
    EXPECT_FALSE(Tags::IsKnown("hitmovingtrain"));
}
