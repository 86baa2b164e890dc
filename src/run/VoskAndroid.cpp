/*
 * Wraps the Android bridge and the advertising service for the run code, with log lines or a fixed
 * text where there is no device to ask.
 */
#include "run/VoskAndroid.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/services/Advertising.h"
#include "platform/services/AndroidBridge.h"

namespace Tarnwick {

// Android TV devices declare this system feature, and SetupTVMode picks landscape by it.
bool VoskAndroid::IsPlayingOnTV() { return engine::AndroidBridge::HasSystemFeature("android.software.leanback"); }

std::string VoskAndroid::GetInstallerPackage() {
    return engine::AndroidBridge::InstallerPackage(engine::Application::Identifier());
}

void VoskAndroid::ShowToast(std::string_view messageToast, bool useLong) {
    if (engine::AndroidBridge::Available()) engine::AndroidBridge::ShowToast(messageToast, useLong);
    else engine::Log::Info("EDITOR: ", messageToast);
}

// A toast needs both a development build and a reachable bridge; a release build on a device only
// gets the log line.
void VoskAndroid::ShowToastDebug(std::string_view message, bool useLong) {
    if (engine::Application::IsDevelopmentBuild() && engine::AndroidBridge::Available()) ShowToast(message, useLong);
    else engine::Log::Info("Android Toast Message: ", message);
}

// Returns an empty string when no ID could be read, so callers must check for that. In the editor
// the result is a fixed text, not an ID.
std::string AndroidHelper::FetchAdID() {
    if (engine::Application::IsEditor()) {
        engine::Log::Info("EDITOR ID");
        return "EDITOR ID. Check Real Device";
    }
    std::string id, failure;
    switch (engine::AndroidBridge::AdvertisingId(id, failure)) {
        case engine::AndroidBridge::IdResult::NoInfo: engine::Log::Error("Failed to get Advertising ID."); return {};
        case engine::AndroidBridge::IdResult::Failed:
            engine::Log::Error("Error getting Advertising ID: ", failure);
            return {};
        case engine::AndroidBridge::IdResult::Ok: break;
    }
    // The ID goes to the log in development builds only, which keeps it out of release logs.
    if (engine::Application::IsDevelopmentBuild()) engine::Log::Info("Google Advertising ID: ", id);
    return id;
}

// Translates the advertising service's answer one to one into Region, so callers such as the
// splash's agree handler need not know the service's own type. The check is made even with an
// empty callback; the test inside then drops the answer, since calling an empty std::function
// would throw.
void Privacy::IsInEEARegion(const std::function<void(Region)>& callback) {
    engine::Advertising::CheckRegion([&callback](engine::Advertising::RegionAnswer answer) {
        if (!callback) return;
        switch (answer) {
            case engine::Advertising::RegionAnswer::InEEA: callback(Region::InEEA); break;
            case engine::Advertising::RegionAnswer::NotInEEA: callback(Region::NotInEEA); break;
            case engine::Advertising::RegionAnswer::Unknown: callback(Region::Unknown); break;
        }
    });
}

}  // namespace Tarnwick
