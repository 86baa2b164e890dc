#include "app/SceneBuilders.h"

#include "art/PowerUpArt.h"
#include "character/CarryItems.h"
#include "character/PowerUpSounds.h"
#include "character/Character.h"
#include "character/JetpackCoins.h"
#include "character/MagnetCollector.h"
#include "character/ItemUI.h"
#include "character/StumbleFlash.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"

namespace Tarnwick {

using engine::SceneObject;

namespace {
SceneObject& Worn(engine::World& world, SceneObject& runner, const char* name, void (*build)(SceneObject&)) {
    SceneObject& obj = world.CreateObject(name, &runner);
    build(obj);
    obj.SetActive(false);
    return obj;
}
}  // namespace

void BuildPowerUps(ScenePieces& scene) {
    engine::World& world = scene.world;
    Character& runner = *scene.runner;
    SceneObject& hud = *scene.hud;
    SceneObject& runnerObj = runner.Owner();

    if (runner.StunnedParticle) Art::BuildStunnedMarker(*runner.StunnedParticle);
    auto& flash = runnerObj.AddComponent<StumbleFlash>();
    flash.model = runner.CapsuleGO;
    runner.stumbleFlash = flash;
    auto& blast = world.CreateObject("Revival Blast", &runnerObj);
    blast.SetLocalPosition({0.f, 4.5f, 0.f});
    auto& burst = blast.AddComponent<engine::ParticleBurst>();
    Art::SetupBlastBurst(burst);
    runner.expol = burst;

    // The carrier sits beside the runner; what each power-up shows hangs off
    // the runner so it follows every move.
    auto& carrierObj = world.CreateObject("PowerUps", &runnerObj);
    auto& carrier = carrierObj.AddComponent<CarryItems>();
    carrierObj.AddComponent<PowerUpSounds>();
    carrier._JetPack.item.emplace_back(&Worn(world, runnerObj, "Worn Jetpack", Art::BuildWornJetpack));
    carrierObj.AddComponent<JetpackCoins>().runner = runner;
    carrier._Sneaker.item.emplace_back(&Worn(world, runnerObj, "Worn Sneakers", Art::BuildWornSneakers));
    carrier._HoverBoard.item.emplace_back(&Worn(world, runnerObj, "Worn Hoverboard", Art::BuildWornHoverboard));
    SceneObject& sign = Worn(world, runnerObj, "Multiplier Sign", Art::BuildMultiplierSign);
    // High and small enough to leave the runner's head in view from the chase camera.
    sign.SetLocalPosition({0.f, 15.f, 0.f});
    sign.SetLocalScale(engine::Vec3(0.75f));
    carrier._X2_Multiple.item.emplace_back(&sign);
    SceneObject& magnet = world.CreateObject("Magnet", &runnerObj);
    magnet.SetLocalPosition({0.f, 4.5f, 0.f});
    Art::BuildMagnetField(magnet, 7.f);
    // The collector reaches over all three lanes from a little ahead of the
    // runner, where the coins it can still pull in are.
    auto& collectorObj = world.CreateObject("Magnet Collector", &magnet);
    collectorObj.SetLocalPosition({0.f, 0.f, 20.f});
    auto& collector = collectorObj.AddComponent<MagnetCollector>();
    collector.CoinsLayerMask = engine::Layers::Bit(engine::Layers::Coin);
    collector.characterController = runner;
    magnet.SetActive(false);
    carrier._Magnet.item.emplace_back(&magnet);

    // HUD badges: a column in the top-left corner under the pause button.
    auto& badges = world.CreateObject("PowerUpBadges", &hud);
    engine::UIBuild::Apply(badges, engine::Place::At({0.f, 1.f}, scene.hudBadgesAt, {84.f, 520.f}));
    badges.AddComponent<engine::UIStack>().spacing = 10.f;
    carrier.badgeContainer = badges;
    carrier.badgeTemplate = [](SceneObject* parent) -> SceneObject& {
        engine::World& w = engine::World::Current();
        SceneObject& badge = w.CreateObject("Badge", parent);
        engine::UIBuild::Apply(badge, engine::Place::At({0.5f, 1.f}, {0.f, 0.f}, {80.f, 80.f}));
        auto& group = badge.AddComponent<engine::CanvasGroup>();
        group.blocksRaycasts = false;
        // A navy disc under a faint full ring and the countdown ring, the
        // power-up's picture inside, so it reads over sky and track.
        auto image = [&](const char* name, const char* sprite, engine::Vec4 colour, engine::Vec4 insets) -> engine::UIImage& {
            engine::UIImage& i = engine::UIBuild::Image(badge, name, engine::Place::Fill(insets), sprite, colour);
            i.raycastTarget = false;
            i.preserveAspect = true;
            return i;
        };
        image("Disc", "circle", {0.106f, 0.129f, 0.251f, 0.9f}, engine::Vec4(0.f));
        image("Track", "ring", {1.f, 1.f, 1.f, 0.18f}, engine::Vec4(0.f));
        engine::UIImage& fill = image("Fill", "ring", {1.f, 0.54f, 0.12f, 1.f}, engine::Vec4(0.f));
        fill.fillMethod = engine::UIImage::Fill::Radial;  // empties clockwise
        engine::UIImage& icon = image("Icon", "jetpack", {1.f, 1.f, 1.f, 1.f}, engine::Vec4(18.f));
        engine::UITextLabel& count = engine::UIBuild::Label(
            badge, "Count", engine::Place::At({1.f, 0.f}, {4.f, -4.f}, {34.f, 30.f}), "", 22.f, engine::FontFace::Bold);
        count.outlineWidth = 2.f;
        count.outlineColor = {0.06f, 0.07f, 0.16f, 0.9f};
        count.Owner().SetActive(false);
        auto& ui = badge.AddComponent<ItemUI>();
        ui.fill = fill;
        ui.Icon = icon;
        ui.count = count;
        ui.group = group;
        return badge;
    };
}

}  // namespace Tarnwick
