#include "platform/services/AndroidBridge.h"

#include "platform/core/Application.h"

namespace engine {

bool AndroidBridge::HasSystemFeature(std::string_view feature) {
    if (feature == "android.software.leanback") return Application::Get().tvDevice;
    return false;
}

std::string AndroidBridge::InstallerPackage() { return {}; }

}  // namespace engine
