/*
 * Turns segment data into a tree of scene objects that a generator can place. BuildNode works
 * through the data recursively: it creates and places the object, adds its geometry and colliders,
 * builds the children, and only then attaches the behaviour components, some of which look at
 * those children. The content rules decide layers, tags and whether a box is a trigger.
 * BuildSegment puts the LevelSegmentBuilder on the finished tree, and MakeSegmentTemplate wraps
 * the whole in a callback for the generator.
 */
#include "content/SegmentBuilder.h"

#include "art/Art.h"
#include "art/ArtParts.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RampCollider.h"
#include "content/CoinSpawners.h"
#include "track/ContentRules.h"
#include "content/Items.h"
#include "content/LevelSegmentBuilder.h"
#include "track/Mirror.h"
#include "content/MovingTrain.h"
#include "track/PhyTriggerEvent.h"
#include "track/PickupRotate.h"
#include "track/RandomizeOffset.h"
#include "track/SegmentData.h"
#include "track/Selector.h"
#include "track/TrackSegments.h"
#include "track/VisibleObject.h"

namespace Tarnwick {

using engine::SceneObject;
using engine::Vec3;

namespace {

// A size of zero or less counts as not given and takes the fallback, so a node need only state the
// dimensions it changes.
float Or(float v, float fallback) { return v > 0.f ? v : fallback; }

void Classify(SceneObject& o, ContentClass what) {
    const ContentRule& rule = RuleFor(what);
    o.SetLayer(rule.layer);
    o.SetTag(rule.tag);
}

// The centre is relative to the object's own origin, and the content class alone decides between
// solid and trigger.
engine::BoxCollider& Box(SceneObject& o, ContentClass what, Vec3 center, Vec3 size) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = RuleFor(what).trigger;
    return box;
}

// A deck to stand on, its own object so it is classified as ground even on
// a train or a bridge.
void Deck(SceneObject& parent, Vec3 center, Vec3 size) {
    SceneObject& deck = parent.GetWorld().CreateObject("Deck", &parent);
    Classify(deck, ContentClass::Deck);
    Box(deck, ContentClass::Deck, center, size);
}

// `moving` changes the classification and the art; the dimensions and the roof deck are the same
// for both kinds.
void BuildTrainBody(SceneObject& o, float length, bool moving) {
    const ContentClass what = moving ? ContentClass::MovingTrain : ContentClass::StandingTrain;
    Classify(o, what);
    if (moving) {
        Art::BuildMovingTrain(o, length);
    } else {
        Art::BuildTrain(o, length);
    }
    // The body stops just under the roof; the roof itself is a deck.
    Box(o, what, {0.f, 9.75f, 0.f}, {16.f, 19.5f, length});
    // The body fills heights 0 to 19.5 and this deck 19.5 to 20, so the two meet without
    // overlapping and a runner on top touches ground, not train.
    Deck(o, {0.f, 19.75f, 0.f}, {16.f, 0.5f, length});
}

void BuildGeometry(SceneObject& o, const SegmentNode& n, const SegmentData& seg, bool underMovingTrain) {
    using namespace Art;
    switch (n.kind) {
        case NodeKind::Group: break;
        case NodeKind::Track: {
            const float length = Or(n.size.z, seg.length);
            BuildGround(o, length);
            BuildTrackSegment(o, length);
            break;
        }
        case NodeKind::LowBarrier:
            Classify(o, ContentClass::Barrier);
            BuildBarrier(o, false);
            Box(o, ContentClass::Barrier, {0.f, 3.f, 0.f}, {12.f, 6.f, 1.5f});
            break;
        case NodeKind::HighBarrier:
            Classify(o, ContentClass::Barrier);
            BuildBarrier(o, true);
            // Spans heights 6.5 to 12 and leaves the space beneath open, while the low barrier's
            // box fills 0 to 6 from the ground up.
            Box(o, ContentClass::Barrier, {0.f, 9.25f, 0.f}, {13.f, 5.5f, 1.5f});
            break;
        case NodeKind::Bush:
            Classify(o, ContentClass::Bush);
            BuildBush(o);
            Box(o, ContentClass::Bush, {0.f, 3.5f, 0.f}, {11.f, 7.f, 6.f});
            break;
        case NodeKind::Ramp: {
            const float length = Or(n.size.z, 60.f), height = Or(n.size.y, 20.f);
            Classify(o, ContentClass::Ramp);
            BuildRamp(o, length, height);
            auto& wedge = o.AddComponent<engine::RampCollider>();
            // The wedge begins at the node's origin and runs forward, covering z 0 to 60 at the
            // default length. Trains and platforms are centred on their origin instead, covering
            // -30 to 30 at the same length.
            wedge.center = {0.f, height * 0.5f, length * 0.5f};
            wedge.size = {12.5f, height, length};
            break;
        }
        case NodeKind::Train: BuildTrainBody(o, Or(n.size.z, 60.f), underMovingTrain); break;
        case NodeKind::Platform: {
            const float width = Or(n.size.x, 14.f), height = Or(n.size.y, 10.f), length = Or(n.size.z, 60.f);
            Classify(o, ContentClass::Deck);
            BuildPlatform(o, width, height, length);
            Box(o, ContentClass::Deck, {0.f, height * 0.5f, 0.f}, {width, height, length});
            break;
        }
        case NodeKind::Tunnel: BuildTunnel(o, Or(n.size.z, 120.f)); break;
        case NodeKind::Bridge: BuildBridge(o, Or(n.size.z, 80.f)); break;
        case NodeKind::Scenery: BuildBush(o); break;
    }
}

// Must run after the node's children exist: the spawn point scan below reads them, and MovingTrain
// takes its first child as the train.
void AddComponents(SceneObject& o, const SegmentNode& n) {
    if (n.randomizer) o.AddComponent<Randomizer>();
    if (n.mirror) o.AddComponent<Mirror>();
    if (n.spawnPoint) {
        // Its pickups, by kind, for whoever chooses what a spawn point shows.
        auto& point = o.AddComponent<SpawnPoint>();
        // Looks at direct children only. If two have the same kind, the later one takes the slot;
        // a hoverboard pickup has no slot and is passed over.
        for (engine::SceneObject* child : o.Children()) {
            const Items* item = child->GetComponent<Items>();
            if (!item) continue;
            switch (item->_type) {
                case ItemType::X2_Multiple: point.doubleScoreMultiplier = child; break;
                case ItemType::Jet: point.jetpackPickup = child; break;
                case ItemType::Sneaker: point.jumpBooster = child; break;
                case ItemType::Magnet: point.magnetBooster = child; break;
                case ItemType::MysteryBox: point.mysteryBox = child; break;
                case ItemType::HoverBoard: break;
            }
        }
    }
    if (n.randomizeOffset) {
        auto& r = o.AddComponent<RandomizeOffset>();
        r.randomOffsets = {n.randomizeOffset->left, n.randomizeOffset->mid, n.randomizeOffset->right};
    }
    if (n.coinPlaceholder) o.AddComponent<CoinPlaceholder>();
    if (n.coinLine) {
        auto& l = o.AddComponent<CoinLine>();
        l.length = n.coinLine->length;
        l.coinSpacing = n.coinLine->coinSpacing;
    }
    if (n.coinJumpCurve) {
        auto& c = o.AddComponent<CoinJumpCurve>();
        c.curveOffset = n.coinJumpCurve->curveOffset;
        c.coinSpacing = n.coinJumpCurve->coinSpacing;
        c.beginRatio = n.coinJumpCurve->beginRatio;
        c.endRatio = n.coinJumpCurve->endRatio;
        c.superSneakers = n.coinJumpCurve->superSneakers;
    }
    if (n.items) {
        Art::BuildPickup(o, static_cast<int>(*n.items));
        // Taken by last index because authored children may already come before it, so this has to
        // follow BuildPickup directly. The visual is raised to 5, the centre of the trigger box,
        // which spans heights 1 to 9.
        SceneObject& visual = *o.Child(o.ChildCount() - 1);
        visual.SetLocalPosition({0.f, 5.f, 0.f});
        o.AddComponent<Items>()._type = *n.items;
        Box(o, ContentClass::Pickup, {0.f, 5.f, 0.f}, {8.f, 8.f, 4.f});
    }
    if (n.movingTrain) o.AddComponent<MovingTrain>().speed = n.movingTrain->speed;
    if (n.trigger) {
        Classify(o, ContentClass::TriggerZone);
        // Half the height as centre rests the zone on the node's origin: a size of 40 covers 0 to
        // 40.
        Box(o, ContentClass::TriggerZone, {0.f, n.trigger->size.y * 0.5f, 0.f}, n.trigger->size);
        auto& relay = o.AddComponent<PhyTriggerEvent>();
        // The event is matched by its exact name; with another name the relay is still added, but
        // no handler is set here.
        if (n.trigger->event == "ActivateAutoPilot") relay.onTriggerEvent = [] { MovingTrain::ActivateAutoPilot(); };
    }
    if (n.visibleObject) o.AddComponent<VisibleObject>();
}

void BuildNode(SceneObject& parent, const SegmentNode& n, const SegmentData& seg, bool underMovingTrain) {
    SceneObject& o = parent.GetWorld().CreateObject(n.name.empty() ? NodeKindName(n.kind) : n.name, &parent);
    o.SetLocalPosition(n.position);
    if (n.yaw != 0.f) o.SetLocalRotation(engine::QuatFromEulerDegrees({0.f, n.yaw, 0.f}));
    BuildGeometry(o, n, seg, underMovingTrain);
    // Children first: a variant group's creation hook sees all its variants.
    for (const SegmentNode& child : n.children) BuildNode(o, child, seg, n.movingTrain.has_value());
    AddComponents(o, n);
    // Switched off last, once the object's children and components are all in place.
    if (!n.active) o.SetActive(false);
}

}  // namespace

SceneObject& BuildSegment(const SegmentData& data, SceneObject* parent) {
    SceneObject& seg = engine::World::Current().CreateObject(data.name, parent);
    // Only the root's children are built; the segment object stands in for the root, so components
    // or a position set on the root node have no effect.
    for (const SegmentNode& child : data.root.children) BuildNode(seg, child, data, false);
    // Added after the whole tree, since it searches the segment's children for the variants and
    // spawners it drives.
    seg.AddComponent<LevelSegmentBuilder>();
    return seg;
}

engine::SegmentTemplate MakeSegmentTemplate(std::shared_ptr<const SegmentData> data) {
    engine::SegmentTemplate t;
    t.name = data->name;
    t.length = data->length;
    t.weight = data->weight;
    t.difficulty = data->difficulty;
    // The lambda holds its own share of the data, which keeps it alive for as long as the template
    // can still build. Each call makes a new, separate segment.
    t.build = [data](SceneObject* parent) -> SceneObject& { return BuildSegment(*data, parent); };
    return t;
}

}  // namespace Tarnwick
