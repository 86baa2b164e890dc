/*
 * Answers device questions from the application's state and from an installer name kept in a
 * static string. Each query checks Available first, so in the editor the answers are false, empty
 * or Failed, and toasts are dropped.
 */
#include "platform/services/AndroidBridge.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
std::string& Installer() {
    static std::string name;
    return name;
}
}  // namespace

bool AndroidBridge::Available() { return !Application::IsEditor(); }

bool AndroidBridge::HasSystemFeature(std::string_view feature) {
    if (!Available()) return false;
    if (feature == "android.software.leanback") return Application::Get().tvDevice;
    return false;
}

std::string AndroidBridge::InstallerPackage(std::string_view identifier) {
    // A name that was set is given out only for the app's own identifier; asking about another
    // package gives an empty string.
    if (!Available() || identifier != Application::Identifier()) return {};
    return Installer();
}

void AndroidBridge::SetInstallerPackage(std::string name) { Installer() = std::move(name); }

void AndroidBridge::ShowToast(std::string_view message, bool useLong) {
    if (!Available()) return;
    Log::Info("Toast ", useLong ? "LENGTH_LONG" : "LENGTH_SHORT", ": ", message);
}

AndroidBridge::IdResult AndroidBridge::AdvertisingId(std::string& id, std::string& failure) {
    // Only one output is written per call: failure here, id on success. Callers must check the
    // result before reading either.
    if (!Available()) {
        failure = "no device";
        return IdResult::Failed;
    }
    id = "00000000-0000-0000-0000-000000000000";
    return IdResult::Ok;
}

}  // namespace engine
