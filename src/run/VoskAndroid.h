#pragma once
// Small queries about the Android device the game runs on, through the
// engine's bridge to the system classes.

#include <functional>
#include <string>
#include <string_view>

namespace Tarnwick {

class VoskAndroid {
public:
    // Installer package names of the app stores.
    struct AndroidAppStores {
        static constexpr std::string_view AmazonAppStore = "com.amazon.venezia";
        static constexpr std::string_view GoogleAppStore = "com.android.vending";
        static constexpr std::string_view SamsungAppStore = "com.sec.android.app.samsungapps";
        static constexpr std::string_view HuaweiAppStore = "com.huawei.appmarket";
    };

    // True when the device is a TV (it reports the leanback feature).
    static bool IsPlayingOnTV();
    // The store that installed this app; empty when none did or there is no
    // device to ask.
    static std::string GetInstallerPackage();
    // A system toast on the device; without one, "EDITOR: <message>" in the log.
    static void ShowToast(std::string_view messageToast, bool useLong);
    // ShowToast in a development build on a device; otherwise
    // "Android Toast Message: <message>" in the log.
    static void ShowToastDebug(std::string_view message, bool useLong);
};

// The device's advertising id.
class AndroidHelper {
public:
    // In the editor "EDITOR ID. Check Real Device"; empty when the device has
    // no id to give or asking failed (both logged as errors).
    static std::string FetchAdID();
};

// The advertising package's region check.
class Privacy {
public:
    enum class Region { Unknown, InEEA, NotInEEA };
    // The callback runs with the answer; the stand-in answers at once.
    static void IsInEEARegion(const std::function<void(Region)>& callback);
};

}  // namespace Tarnwick
