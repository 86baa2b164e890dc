#pragma once
// The Android system as the game sees it, through the engine's bridge to the
// system classes. On the desktop the bridge stands in for the device: `--tv`
// makes it report a TV (the leanback feature), `--installer NAME` names the
// store that installed the app, toasts go to the log, and the advertising id
// is the zero id a device gives when ads personalisation is turned off.
// In the editor there is no device: nothing is asked.

#include <string>
#include <string_view>

namespace engine::AndroidBridge {

// Whether there is a device to ask (false in the editor).
bool Available();

// The package manager's "hasSystemFeature".
bool HasSystemFeature(std::string_view feature);
// The package manager's "getInstallerPackageName" for `identifier`; empty
// when no store installed it.
std::string InstallerPackage(std::string_view identifier);
void SetInstallerPackage(std::string name);

// "android.widget.Toast": "makeText" with LENGTH_LONG or LENGTH_SHORT, "show".
void ShowToast(std::string_view message, bool useLong);

// The advertising-id client's "getAdvertisingIdInfo" and "getId".
enum class IdResult { Ok, NoInfo, Failed };
IdResult AdvertisingId(std::string& id, std::string& failure);

}  // namespace engine::AndroidBridge
