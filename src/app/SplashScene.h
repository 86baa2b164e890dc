#pragma once
// The splash scene, the program's first scene on a player's start.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Tarnwick {

struct SplashOptions {
    // Start-up work run while the splash is up (see SplashManager::preload).
    std::vector<std::function<void()>> preload;
    std::string privacyPolicyUrl;
    std::string termsServiceUrl;
};

// The scene's name in the world's scene table.
inline constexpr const char* kSplashScene = "Splash";

void BuildSplashScene(engine::World& world, const SplashOptions& options);

}  // namespace Tarnwick
