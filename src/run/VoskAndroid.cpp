#include "run/VoskAndroid.h"

#include "platform/services/AndroidBridge.h"

namespace Tarnwick {

bool VoskAndroid::IsPlayingOnTV() { return engine::AndroidBridge::HasSystemFeature("android.software.leanback"); }

}  // namespace Tarnwick
