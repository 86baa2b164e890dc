#pragma once
// The Android system as the game sees it. On the desktop the bridge stands in
// for the device: `--tv` makes it report a TV (the leanback feature).

#include <string>
#include <string_view>

namespace engine::AndroidBridge {
bool HasSystemFeature(std::string_view feature);
// Installer package of this app; empty when unknown (desktop builds).
std::string InstallerPackage();
}  // namespace engine::AndroidBridge
