#pragma once
// Small queries about the Android device the game runs on.

namespace Tarnwick {

class VoskAndroid {
public:
    // True when the device is a TV (it reports the leanback feature).
    static bool IsPlayingOnTV();
};

}  // namespace Tarnwick
