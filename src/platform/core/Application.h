#pragma once
// What the program knows about itself and its host.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Platform { Linux, Android, Windows, WindowsEditor, Other };
enum class ScreenOrientation { Portrait, LandscapeLeft, AutoRotation };

namespace Application {
struct Info {
    std::string version = "0.0.0";
    std::string identifier = "com.tarnwick.pibbet";
    Platform platform = Platform::Linux;
    bool developmentBuild = false;
    bool headless = true;
    bool tvDevice = false;
    // The program that opens addresses (found on PATH).
    std::string opener = "xdg-open";
    // Where the platform opens addresses itself (a browser page), this is
    // called instead of the opener, with addresses that passed the checks.
    bool (*openAddress)(const std::string& url) = nullptr;
    // The only local files OpenURL opens (as file: addresses): the game's
    // own privacy and terms pages. Absolute paths.
    std::vector<std::string> openableFiles;
    // Where openAddress is set (a browser page): the page's own files that
    // OpenURL opens, as addresses relative to the page ("privacy.html").
    std::vector<std::string> pageFiles;
};

const Info& Get();
void Configure(Info info);

const std::string& Version();
const std::string& Identifier();
Platform RunningPlatform();
bool IsDevelopmentBuild();
bool IsEditor();
bool IsHeadless();

int TargetFrameRate();  // -1: the platform default
void SetTargetFrameRate(int fps);

void Quit();
bool QuitRequested();
void ClearQuitRequest();

// Opens an address in the system browser by spawning the opener directly
// (never through a shell). Only http, https and mailto addresses are opened,
// file: addresses of exactly the files in Info::openableFiles, and (in a
// page) exactly the relative addresses in Info::pageFiles.
// Returns false (and logs) when it could not be started. The opener is
// waited for on a thread of its own, so it never lingers as a zombie.
bool OpenURL(std::string_view url);
// Blocks until every opener started so far has exited and been reaped.
void WaitForOpeners();

// The screen the game is laid out for: a phone held upright, in pixels. A
// headless run's screen and the desktop window have this size; a TV device
// shows the landscape one.
inline constexpr int kPortraitWidth = 540;
inline constexpr int kPortraitHeight = 960;
inline constexpr int kLandscapeWidth = 1280;
inline constexpr int kLandscapeHeight = 720;

int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);  // backends report the drawable size
ScreenOrientation Orientation();
void SetOrientation(ScreenOrientation orientation);
// Where automatic rotation may turn the screen.
struct RotationRules {
    bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
};
RotationRules Rotation();
void SetRotationRules(RotationRules rules);
}  // namespace Application

}  // namespace engine
