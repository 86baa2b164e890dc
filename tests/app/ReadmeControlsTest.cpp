// Every control the README names for scripts ("MainMenuView/PlayButton", or
// a view followed by the names of its controls) is one that `--dump-ui`
// lists when the program is on that screen, so a script written from the
// README finds what it clicks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "platform/core/DataFolderFixture.h"
#include "run/RunFixture.h"

namespace {

struct Named {
    std::string view;
    std::string path;  // below the view: "PlayButton", "Panel/Magnet/BuyButton"
};

// The README's control names: "View/Path" in backticks or as a script's
// "target", and lists of bare names after a "`View/`" up to the end of the
// sentence or clause.
std::vector<Named> ReadmeControls(const std::string& text) {
    std::vector<Named> names;
    const std::regex target(R"re("target":\s*"(\w+View)/([\w/]+)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), target), end; it != end; ++it) {
        names.push_back({(*it)[1].str(), (*it)[2].str()});
    }
    std::string listView;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';' || (c == '.' && (i + 1 >= text.size() || text[i + 1] == ' ' || text[i + 1] == '\n'))) {
            listView.clear();
            continue;
        }
        if (c != '`') continue;
        const std::size_t close = text.find('`', i + 1);
        if (close == std::string::npos) break;
        const std::string token = text.substr(i + 1, close - i - 1);
        i = close;
        static const std::regex qualified(R"((\w+View)/([\w/]*))");
        static const std::regex bare(R"([A-Z]\w*(Button|Toggle))");
        std::smatch m;
        if (std::regex_match(token, m, qualified)) {
            if (m[2].length() == 0) {
                listView = m[1].str();
            } else {
                names.push_back({m[1].str(), m[2].str()});
                listView.clear();
            }
        } else if (!listView.empty() && std::regex_match(token, bare)) {
            names.push_back({listView, token});
        }
    }
    return names;
}

// "control OptionsView/Panel/MusicToggle type=..." lines by view.
void Collect(const std::string& dump, std::map<std::string, std::set<std::string>>& controls) {
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("control ", 0) != 0) continue;
        const std::string path = line.substr(8, line.find(' ', 8) - 8);
        const auto slash = path.find('/');
        if (slash != std::string::npos) controls[path.substr(0, slash)].insert(path.substr(slash + 1));
    }
}

bool Lists(const std::set<std::string>& paths, const std::string& name) {
    for (const std::string& p : paths) {
        // A script's target is found by its path below the view or by the control's own name.
        if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                          p[p.size() - name.size() - 1] == '/')) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ReadmeControls, EveryControlTheReadmeNamesIsOneTheInterfaceDumpLists) {
    std::ifstream in("README.md");
    ASSERT_TRUE(in) << "run from the source folder";
    std::stringstream readme;
    readme << in.rdbuf();
    const std::vector<Named> named = ReadmeControls(readme.str());
    ASSERT_GT(named.size(), 20u) << "the README's lists were not found";

    // Each screen a script can reach, by the clicks that reach it.
    struct Visit {
        std::vector<std::string> args;
        std::string script;
    };
    const std::string play = R"({"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"})";
    const Visit visits[] = {
        {{"--frames", "30"}, ""},
        {{"--frames", "90"}, R"({"t": 0.5, "type": "click", "target": "MainMenuView/SettingsButton"})"},
        {{"--frames", "120"},
         R"({"t": 0.5, "type": "click", "target": "MainMenuView/SettingsButton"},
            {"t": 1.2, "type": "click", "target": "OptionsView/ResetDataButton"})"},
        {{"--frames", "90"}, R"({"t": 0.5, "type": "click", "target": "MainMenuView/QuitButton"})"},
        {{"--frames", "90"}, R"({"t": 0.5, "type": "click", "target": "MainMenuView/ShopButton"})"},
        {{"--frames", "90"}, R"({"t": 0.5, "type": "click", "target": "MainMenuView/SkinsButton"})"},
        {{"--frames", "180"}, play},
        {{"--frames", "240"}, play + R"(, {"t": 2.5, "type": "click", "target": "GameplayView/PauseButton"})"},
        {{"--frames", "500", "--segments", "tests/support/segments/wall"}, play},
        {{"--frames", "660", "--segments", "tests/support/segments/wall"},
         play + R"(, {"t": 9.0, "type": "click", "target": "SaveMeView/CloseButton"})"},
        {{"--frames", "1020", "--segments", "tests/support/segments/wall", "--ads", "fill"},
         play + R"(, {"t": 9.0, "type": "click", "target": "SaveMeView/CloseButton"},
                    {"t": 12.0, "type": "click", "target": "GameOverView/RestartButton"})"},
        {{"--splash", "--frames", "30"}, ""},
    };
    std::map<std::string, std::set<std::string>> listed;
    for (const Visit& v : visits) {
        const auto data = testsupport::FreshDataFolder();
        std::vector<std::string> args = {"--headless", "--dump-ui", "--data-dir", data.string()};
        args.insert(args.end(), v.args.begin(), v.args.end());
        if (!v.script.empty()) {
            const auto script = data / "visit.json";
            std::ofstream(script) << "[" << v.script << "]";
            args.push_back("--script");
            args.push_back(script.string());
        }
        const testsupport::ProgramOutcome run = testsupport::RunProgram(args);
        EXPECT_EQ(run.code, 0) << run.err;
        Collect(run.out, listed);
        std::filesystem::remove_all(data);
    }
    for (const Named& n : named) {
        SCOPED_TRACE(n.view + "/" + n.path);
        EXPECT_TRUE(Lists(listed[n.view], n.path)) << "the README names a control --dump-ui never lists";
    }
}

// The README's whole-loop script, played as the README says, reaches every
// control it clicks on the game's own track: a script timed for another track
// clicks at screens that are not there yet and only warns.
TEST(ReadmeControls, TheWholeLoopScriptFindsEveryControlItClicks) {
    const std::string readme = testsupport::ReadAll("README.md");
    const auto intro = readme.find("A script clicks through the whole loop");
    ASSERT_NE(intro, std::string::npos) << "run from the source folder";
    const auto open = readme.find("```json\n", intro);
    const auto close = readme.find("```", open + 8);
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
    const std::string script = readme.substr(open + 8, close - open - 8);
    const std::string command = "--headless --frames 1500 --script loop.json";
    ASSERT_NE(readme.find("`pibbet " + command + "`", intro), std::string::npos)
        << "the README no longer names the command this test plays";

    const auto data = testsupport::FreshDataFolder();
    const auto file = data / "loop.json";
    std::ofstream(file) << script;
    const testsupport::ProgramOutcome run =
        testsupport::RunProgram({"--headless", "--frames", "1500", "--script", file.string(), "--data-dir", data.string()});
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("no visible control"), std::string::npos) << run.err;
    const auto s = testsupport::SummaryFields(run.out);
    EXPECT_EQ(s.at("state"), "running") << run.Summary();
    EXPECT_EQ(s.at("view"), "GameplayView") << run.Summary();
}
