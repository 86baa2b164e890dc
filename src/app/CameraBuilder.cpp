#include "app/SceneBuilders.h"
#include "platform/core/Application.h"
#include "art/SunFollowsView.h"
#include "character/CameraMenuFraming.h"
#include "character/CameraShake.h"
#include "character/InfiniteRunnerCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameController.h"

namespace Tarnwick {

namespace {
engine::VirtualCamera& MakeCamera(engine::World& world, engine::SceneObject& parent, const char* name,
                                  engine::Vec3 position, engine::Vec3 lookAt) {
    auto& obj = world.CreateObject(name, &parent);
    obj.SetPosition(position);
    obj.SetRotation(engine::LookRotation(lookAt - position));
    return obj.AddComponent<engine::VirtualCamera>();
}
}  // namespace

void BuildCameras(ScenePieces& scene) {
    engine::World& world = scene.world;
    GameController& game = *scene.game;
    // Moved by the runner on origin shifts, never by the shift itself.
    auto& cameras = world.CreateObject("Cameras");
    cameras.AddComponent<engine::OriginShiftExempt>();
    cameras.AddComponent<CameraShake>();
    cameras.AddComponent<SunFollowsView>();
    // Menu: the runner seen from ahead and to its left, the track behind it.
    game.VirtualCameraMenu = MakeCamera(world, cameras, "CM Menu", {-14.f, 10.f, 30.f}, {0.f, 6.f, 0.f});
    // The menu's interface tells the framing where its free band is.
    game.VirtualCameraMenu->Owner().AddComponent<CameraMenuFraming>();
    game.VirtualCameraGameplay = MakeCamera(world, cameras, "CM Gameplay", {0.f, 24.f, -44.f}, {0.f, 6.f, 40.f});
    game.VirtualCameraGameplayTunnel =
        MakeCamera(world, cameras, "CM Gameplay Tunnel", {0.f, 15.f, -30.f}, {0.f, 6.f, 40.f});
    // Shop: face to face, close enough to judge a skin, far enough to see it
    // whole on its turntable between the shop's name and its buy button.
    game.VirtualCameraShopCharacter = MakeCamera(world, cameras, "CM Shop",
                   engine::Application::Get().tvDevice ? engine::Vec3(0.f, 7.f, 21.f) : engine::Vec3(0.f, 8.f, 27.f),
                   engine::Application::Get().tvDevice ? engine::Vec3(0.f, 5.5f, 0.f) : engine::Vec3(0.f, 4.f, 0.f));
    SetupGameplayCamera(*game.VirtualCameraGameplay);
    SetupGameplayCamera(*game.VirtualCameraGameplayTunnel).m_Offset = {0.f, 15.f, -30.f};
    scene.cameras = &cameras;
}

}  // namespace Tarnwick
