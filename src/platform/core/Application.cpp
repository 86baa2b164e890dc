#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {
namespace {
Application::Info g_Info;
int g_TargetFrameRate = -1;
bool g_Quit = false;
int g_ScreenWidth = Application::kPortraitWidth;
int g_ScreenHeight = Application::kPortraitHeight;
ScreenOrientation g_Orientation = ScreenOrientation::Portrait;
Application::RotationRules g_Rotation;

std::mutex g_OpenersLock;
std::condition_variable g_OpenersDone;
int g_OpenersRunning = 0;

// A file: address is opened only when it names one of the listed files
// exactly: "file://" and the absolute path, nothing around it.
bool IsOpenableFile(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) return false;
    const std::string_view path = url.substr(scheme.size());
    for (const std::string& file : g_Info.openableFiles) {
        if (!file.empty() && path == file) return true;
    }
    return false;
}

// A page's own file is named exactly as listed: no folder, query or scheme
// can ride along, so nothing but the listed files opens.
bool IsPageFile(std::string_view url) {
    if (!g_Info.openAddress) return false;
    for (const std::string& file : g_Info.pageFiles) {
        if (!file.empty() && url == file) return true;
    }
    return false;
}

bool HasAllowedScheme(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://", "mailto:"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}
}  // namespace

const Application::Info& Application::Get() { return g_Info; }
void Application::Configure(Info info) { g_Info = std::move(info); }
const std::string& Application::Version() { return g_Info.version; }
const std::string& Application::Identifier() { return g_Info.identifier; }
Platform Application::RunningPlatform() { return g_Info.platform; }
bool Application::IsDevelopmentBuild() { return g_Info.developmentBuild; }
bool Application::IsEditor() { return g_Info.platform == Platform::WindowsEditor; }
bool Application::IsHeadless() { return g_Info.headless; }

int Application::TargetFrameRate() { return g_TargetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_TargetFrameRate = fps; }

void Application::Quit() { g_Quit = true; }
bool Application::QuitRequested() { return g_Quit; }
void Application::ClearQuitRequest() { g_Quit = false; }

bool Application::OpenURL(std::string_view url) {
    // The address goes to the opener as one argument, never through a shell,
    // so nothing in it can become a command. Control characters and unknown
    // schemes (file:, javascript:, options starting with '-') are refused.
    if (!HasAllowedScheme(url) && !IsOpenableFile(url) && !IsPageFile(url)) {
        Log::Warning("Refused to open an address that is not http, https, mailto or one of the game's own pages");
        return false;
    }
    if (Log::HasControlCharacters(url)) {
        Log::Warning("Refused to open an address with control characters");
        return false;
    }
    if (g_Info.headless) {
        Log::Info("Open URL: ", url);
        return true;
    }
    std::string arg(url);
    if (g_Info.openAddress) return g_Info.openAddress(arg);
    std::string opener = g_Info.opener;
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("Could not start ", opener, ": ", std::strerror(rc));
        return false;
    }
    // The opener may take seconds (it starts a browser); a thread of its own
    // waits for it, so the frame never blocks and no zombie is left behind.
    {
        std::lock_guard lock(g_OpenersLock);
        ++g_OpenersRunning;
    }
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(g_OpenersLock);
        if (--g_OpenersRunning == 0) g_OpenersDone.notify_all();
    }).detach();
    return true;
}

void Application::WaitForOpeners() {
    std::unique_lock lock(g_OpenersLock);
    g_OpenersDone.wait(lock, [] { return g_OpenersRunning == 0; });
}

int Application::ScreenWidth() { return g_ScreenWidth; }
int Application::ScreenHeight() { return g_ScreenHeight; }
void Application::SetScreenSize(int width, int height) {
    g_ScreenWidth = width;
    g_ScreenHeight = height;
}
ScreenOrientation Application::Orientation() { return g_Orientation; }
Application::RotationRules Application::Rotation() { return g_Rotation; }
void Application::SetRotationRules(RotationRules rules) { g_Rotation = rules; }
void Application::SetOrientation(ScreenOrientation orientation) { g_Orientation = orientation; }

}  // namespace engine
