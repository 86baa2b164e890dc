/*
 * Turns segment files into checked SegmentData, or into a text saying why a file was refused.
 * LoadSegmentLibrary lists and sorts a folder, ParseFiles spreads the files over a few threads,
 * and each file goes through LoadSegmentFile to ParseSegment. There one Reader travels down the
 * node tree, gathering faults while the fields are filled with usable values. Checks that need the
 * finished tree (floor, margins, spawn budget) run afterwards, and the result is handed over only
 * if the fault list is still empty. Duplicate names are settled last, on the calling thread and in
 * file order.
 */
#include "track/SegmentLoader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "track/SegmentBudget.h"

namespace Tarnwick {

using nlohmann::json;

// These spellings are also the file format: KindOf compares a node's 'kind' with them, so changing
// one changes which files load.
const char* NodeKindName(NodeKind kind) {
    switch (kind) {
        case NodeKind::Group: return "group";
        case NodeKind::Track: return "track";
        case NodeKind::LowBarrier: return "lowBarrier";
        case NodeKind::HighBarrier: return "highBarrier";
        case NodeKind::Bush: return "bush";
        case NodeKind::Ramp: return "ramp";
        case NodeKind::Train: return "train";
        case NodeKind::Tunnel: return "tunnel";
        case NodeKind::Bridge: return "bridge";
        case NodeKind::Platform: return "platform";
        case NodeKind::Scenery: return "scenery";
    }
    return "group";
}

namespace {

// The file's top nodes are depth 1, so 12 is accepted and 13 refused. The fault texts spell out
// 12, 1500 and 200 as literals; change them together with these constants.
constexpr int kMaxDepth = 12;        // nodes inside nodes
constexpr int kMaxNodes = 1500;      // per segment
constexpr int kMaxCoinsPerSpawner = 200;
constexpr float kMaxLength = 2000.f;  // a segment, a train, a tunnel...
constexpr float kMaxSide = 100.f;     // |x| of anything
constexpr float kMaxHeight = 200.f;

// Thrown and caught inside ParseSegment, for a fault that leaves nothing further to read.
struct Fail {
    std::string why;
};

// Collects every fault of a file, each with where it is, and reads on with
// the field's default, so an author sees them all at once.
struct Reader {
    // Whoever descends into a node or component sets this first and puts it back afterwards; empty
    // means the file's top level.
    std::string path;  // where in the file, for messages
    int nodes = 0;
    // Keeps the node limit to one fault, however many nodes lie beyond it.
    bool tooManyNodes = false;
    std::vector<std::string> faults;

    void Fault(const std::string& what) { faults.push_back(path.empty() ? what : path + ": " + what); }

    // A missing key gives the fallback silently; a wrong type or range gives it with a fault. The
    // fallback itself is not range-checked.
    float Number(const json& obj, const char* key, float fallback, float lo, float hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) {
            Fault(std::string("'") + key + "' must be a number");
            return fallback;
        }
        // Tested as a double before narrowing, so a value too big for a float, such as 1e300, is
        // refused rather than converted. NaN would pass both comparisons, hence isfinite.
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream m;
            m << "'" << key << "' is " << v << ", outside " << lo << " to " << hi;
            Fault(m.str());
            return fallback;
        }
        return static_cast<float>(v);
    }
    bool Bool(const json& obj, const char* key, bool fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) {
            Fault(std::string("'") + key + "' must be true or false");
            return fallback;
        }
        return it->get<bool>();
    }
    std::string String(const json& obj, const char* key, std::string fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_string()) {
            Fault(std::string("'") + key + "' must be a string");
            return fallback;
        }
        return it->get<std::string>();
    }
};

// A new kind needs an entry in kAll as well as a case in NodeKindName, or files cannot use it. An
// unknown name reads on as a Group, but its fault still refuses the file.
NodeKind KindOf(const std::string& name, Reader& r) {
    static constexpr NodeKind kAll[] = {NodeKind::Group, NodeKind::Track, NodeKind::LowBarrier, NodeKind::HighBarrier,
                                        NodeKind::Bush, NodeKind::Ramp, NodeKind::Train, NodeKind::Tunnel,
                                        NodeKind::Bridge, NodeKind::Platform, NodeKind::Scenery};
    for (NodeKind k : kAll) {
        if (name == NodeKindName(k)) return k;
    }
    r.Fault("unknown node kind '" + engine::Log::Printable(name, 40) + "'");
    return NodeKind::Group;
}

// Names must match exactly, including case. Magnet after a fault is only a value to read on with.
ItemType ItemOf(const std::string& name, Reader& r) {
    struct Named {
        const char* name;
        ItemType type;
    };
    static constexpr Named kAll[] = {{"Jet", ItemType::Jet},       {"Sneaker", ItemType::Sneaker},
                                     {"MysteryBox", ItemType::MysteryBox}, {"Magnet", ItemType::Magnet},
                                     {"X2_Multiple", ItemType::X2_Multiple}, {"HoverBoard", ItemType::HoverBoard}};
    for (const Named& n : kAll) {
        if (name == n.name) return n.type;
    }
    r.Fault("unknown pickup type '" + engine::Log::Printable(name, 40) + "'");
    return ItemType::Magnet;
}

// Sets the one field of the node that belongs to the component's type, so a second component of
// the same type replaces the first. Expects r.path to point at the component already.
void ReadComponent(const json& c, SegmentNode& n, Reader& r, float segmentLength) {
    if (!c.is_object()) {
        r.Fault("a component must be an object");
        return;
    }
    // A 'type' that is not a string also becomes empty here, so it reports both the wrong type and
    // the missing one.
    const std::string type = r.String(c, "type", "");
    if (type == "Randomizer") {
        n.randomizer = true;
    } else if (type == "Mirror") {
        n.mirror = true;
    } else if (type == "SpawnPoint") {
        n.spawnPoint = true;
    } else if (type == "CoinPlaceholder") {
        n.coinPlaceholder = true;
    } else if (type == "VisibleObject") {
        n.visibleObject = true;
    } else if (type == "RandomizeOffset") {
        RandomizeOffsetData d;
        d.left = r.Bool(c, "left", true);
        d.mid = r.Bool(c, "mid", true);
        d.right = r.Bool(c, "right", true);
        n.randomizeOffset = d;
    } else if (type == "CoinLine") {
        CoinLineData d;
        // A line may be up to 200 units longer than the segment, which is why the segment's length
        // must be known before its nodes are read.
        d.length = r.Number(c, "length", d.length, 0.f, segmentLength + 200.f);
        // The wide range lets zero and negative spacings through to the check below, which names
        // the real problem; a narrow range would put the default in their place.
        d.coinSpacing = r.Number(c, "coinSpacing", d.coinSpacing, -1e9f, 1e9f);
        if (!(d.coinSpacing > 0.f)) {
            r.Fault("CoinLine coin spacing must be above 0");
        } else if (d.length / d.coinSpacing > kMaxCoinsPerSpawner) {
            // A line of 400 at spacing 2 is exactly 200 and passes; at spacing 1.6 it is 250 and
            // ends here. This bounds one spawner, the segment budget their sum.
            r.Fault("CoinLine would spawn more than 200 coins");
        } else {
            n.coinLine = d;
        }
    } else if (type == "CoinJumpCurve") {
        CoinJumpCurveData d;
        d.curveOffset = r.Number(c, "curveOffset", d.curveOffset, -2.f, 2.f);
        d.coinSpacing = r.Number(c, "coinSpacing", d.coinSpacing, -1e9f, 1e9f);
        d.beginRatio = r.Number(c, "beginRatio", d.beginRatio, -1.f, 2.f);
        d.endRatio = r.Number(c, "endRatio", d.endRatio, -1.f, 2.f);
        d.superSneakers = r.Bool(c, "superSneakers", false);
        // For a whole arc (ratios 0 to 1) spacing 1.5 gives 300 / 1.5 = 200 and passes, anything
        // closer is refused. The 300 is the same figure as kLongestArc in SegmentBudget.cpp, so
        // keep the two equal. An end ratio below the begin ratio gives a negative count, which
        // passes here and counts as no coins in the budget.
        if (!(d.coinSpacing > 0.f)) {
            r.Fault("CoinJumpCurve coin spacing must be above 0");
        } else if ((d.endRatio - d.beginRatio) * 300.f / d.coinSpacing > kMaxCoinsPerSpawner) {
            // The longest arc: a super-sneaker jump at the top run speed, about 280.
            r.Fault("CoinJumpCurve would spawn more than 200 coins");
        } else {
            n.coinJumpCurve = d;
        }
    } else if (type == "Items") {
        // An Items component without 'item' is a Magnet, with no fault.
        n.items = ItemOf(r.String(c, "item", "Magnet"), r);
    } else if (type == "MovingTrain") {
        MovingTrainData d;
        d.speed = r.Number(c, "speed", d.speed, 0.f, 5.f);
        n.movingTrain = d;
    } else if (type == "PhyTriggerEvent") {
        TriggerZoneData d;
        d.event = r.String(c, "event", d.event);
        if (d.event != "ActivateAutoPilot") r.Fault("unknown trigger event '" + engine::Log::Printable(d.event, 40) + "'");
        d.size.x = r.Number(c, "width", d.size.x, 0.1f, 2.f * kMaxSide);
        d.size.y = r.Number(c, "height", d.size.y, 0.1f, kMaxHeight);
        d.size.z = r.Number(c, "depth", d.size.z, 0.1f, kMaxLength);
        n.trigger = d;
    } else if (type.empty()) {
        r.Fault("a component needs a 'type'");
    } else {
        r.Fault("unknown component type '" + engine::Log::Printable(type, 40) + "'");
    }
}

// Fills n from j and then its children, parent before child, so faults come out in that order. The
// caller must have set r.path to this node and made room for n; on an early return n keeps its
// defaults.
void ReadNode(const json& j, SegmentNode& n, Reader& r, int depth, float segmentLength) {
    if (depth > kMaxDepth) {
        r.Fault("nodes are nested more than 12 deep");
        return;
    }
    // Counted on entry, across the whole file. Once over the limit each further node returns here
    // at once, without reading its fields or children.
    if (++r.nodes > kMaxNodes) {
        if (!r.tooManyNodes) r.Fault("more than 1500 nodes");
        r.tooManyNodes = true;
        return;
    }
    if (!j.is_object()) {
        r.Fault("a node must be an object");
        return;
    }
    n.name = r.String(j, "name", "");
    // A node's name reaches the log and the bot's account of a lost run.
    if (n.name.size() > 80 || engine::Log::HasControlCharacters(n.name)) {
        r.Fault("a node's 'name' must be at most 80 characters, none of them a control character");
        n.name = engine::Log::Printable(n.name, 80);
    }
    n.kind = KindOf(r.String(j, "kind", "group"), r);
    if (auto lane = j.find("lane"); lane != j.end()) {
        const std::string l = lane->is_string() ? lane->get<std::string>() : std::string();
        if (!lane->is_string()) r.Fault("'lane' must be \"left\", \"mid\" or \"right\"");
        else if (l == "left") n.position.x = -20.f;
        else if (l == "mid") n.position.x = 0.f;
        else if (l == "right") n.position.x = 20.f;
        else r.Fault("'lane' must be \"left\", \"mid\" or \"right\", not '" + engine::Log::Printable(l, 40) + "'");
    }
    // The x set by 'lane' is the fallback here, so an explicit 'x' wins: lane "right" alone gives
    // 20, with x 5 it gives 5. Reading 'lane' after this would turn that round.
    n.position.x = r.Number(j, "x", n.position.x, -kMaxSide, kMaxSide);
    n.position.y = r.Number(j, "y", 0.f, -kMaxHeight, kMaxHeight);
    n.position.z = r.Number(j, "z", 0.f, -kMaxLength, kMaxLength);
    n.yaw = r.Number(j, "yaw", 0.f, -360.f, 360.f);
    n.size.x = r.Number(j, "width", 0.f, 0.f, 2.f * kMaxSide);
    n.size.y = r.Number(j, "height", 0.f, 0.f, kMaxHeight);
    n.size.z = r.Number(j, "length", 0.f, 0.f, kMaxLength);
    n.active = r.Bool(j, "active", true);
    // Height 0 is let through because it stands for the kind's default. The small tolerance
    // absorbs float rounding.
    if (n.kind == NodeKind::Platform && n.size.y > 0.f) {
        const bool authored = std::any_of(std::begin(kPlatformHeights), std::end(kPlatformHeights),
                                          [&](float h) { return std::fabs(h - n.size.y) < 0.001f; });
        if (!authored) r.Fault("a platform's height must be 8.8, 10, 29 or 35");
    }
    // A copy, because the loops below overwrite r.path for every entry, building places such as
    // nodes[0].children[2].components[1].
    const std::string here = r.path;
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) r.Fault("'components' must be an array");
        // is_array is tested again here because the fault above does not return, and size() of a
        // JSON object would be its member count.
        for (std::size_t i = 0; comps->is_array() && i < comps->size(); ++i) {
            r.path = here + ".components[" + std::to_string(i) + "]";
            ReadComponent((*comps)[i], n, r, segmentLength);
        }
        r.path = here;
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) r.Fault("'children' must be an array");
        // Sized once before the recursion, so the reference passed for each child stays valid
        // while it is filled.
        n.children.resize(kids->is_array() ? kids->size() : 0);
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            r.path = here + ".children[" + std::to_string(i) + "]";
            ReadNode((*kids)[i], n.children[i], r, depth + 1, segmentLength);
        }
        r.path = here;
    }
    // Has to follow the children, since it looks at the first of them. The empty test comes first
    // because front() on an empty vector is undefined.
    if (n.movingTrain && (n.children.empty() || n.children.front().kind != NodeKind::Train)) {
        r.Fault("a MovingTrain needs a train as its first child");
    }
}

// Raw nesting of brackets, checked before parsing: the parser recurses.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    // Brackets inside strings do not nest, so strings are tracked, and so are backslashes: in
    // "a\"[" the escaped quote does not end the string and the bracket is not counted.
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) return false;
        } else if (ch == ']' || ch == '}') {
            // Stray closing brackets may take this below zero; the parser refuses such text
            // itself.
            --depth;
        }
    }
    return true;
}

// Tunnels, bridges, platforms, track and scenery are left out, so they may reach right up to a
// segment's ends.
bool IsObstacle(NodeKind k) {
    return k == NodeKind::LowBarrier || k == NodeKind::HighBarrier || k == NodeKind::Bush || k == NodeKind::Ramp ||
           k == NodeKind::Train;
}

// Along-track extent of a node's own geometry, from its origin.
void Extent(const SegmentNode& n, float& lo, float& hi) {
    // A ramp starts at its origin, a train is centred on it: with the default 60 a ramp covers 0
    // to 60 and a train -30 to 30. The other lengths are fixed, whatever size the node gives.
    switch (n.kind) {
        case NodeKind::Ramp: lo = 0.f; hi = n.size.z > 0.f ? n.size.z : 60.f; return;
        case NodeKind::Train: {
            const float half = (n.size.z > 0.f ? n.size.z : 60.f) * 0.5f;
            lo = -half;
            hi = half;
            return;
        }
        case NodeKind::Bush: lo = -3.f; hi = 3.f; return;
        default: lo = -1.f; hi = 1.f; return;
    }
}

// Obstacles keep clear of both ends, so any segment may follow any other.
void CheckMargins(const SegmentNode& n, float baseZ, float length, bool inMovingTrain, Reader& r, const std::string& where) {
    // Positions are relative to the parent, so the z offsets are summed on the way down. With
    // length 200 the free stretch is 40 to 160: a default train at z 70 covers 40 to 100 and
    // passes, at z 69 it starts at 39 and is refused. The 0.01 is slack for rounding.
    const float z = baseZ + n.position.z;
    if (IsObstacle(n.kind) && !inMovingTrain) {
        float lo, hi;
        Extent(n, lo, hi);
        if (z + lo < kSegmentEndMargin - 0.01f || z + hi > length - kSegmentEndMargin + 0.01f) {
            std::ostringstream m;
            m << where << ": " << NodeKindName(n.kind) << " from z " << z + lo << " to " << z + hi
              << " reaches into the " << kSegmentEndMargin << " units kept clear at each end";
            // Pushed directly, not through Fault: r.path is already cleared by now and the place
            // comes in through 'where'.
            r.faults.push_back(m.str());
        }
    }
    // Nodes under a MovingTrain skip the extent check above; only the anchor's own z is held to
    // the margins.
    if (n.movingTrain && (z < kSegmentEndMargin || z > length - kSegmentEndMargin)) {
        r.faults.push_back(where + ": a MovingTrain's anchor must lie inside the segment, clear of its ends");
    }
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        CheckMargins(n.children[i], z, length, inMovingTrain || n.movingTrain.has_value(), r,
                     where + ".children[" + std::to_string(i) + "]");
    }
}

// The track may sit at any depth, for instance inside a group.
bool HasTrack(const SegmentNode& n) {
    if (n.kind == NodeKind::Track) return true;
    return std::any_of(n.children.begin(), n.children.end(), HasTrack);
}

}  // namespace

namespace {
// "line 3, column 8" of the byte just read when the parser gave up.
std::string LineAndColumn(std::string_view text, std::size_t byte) {
    const std::size_t upTo = std::min(text.size(), byte > 0 ? byte - 1 : 0);
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < upTo; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's own reason, without its prefix and its own position.
std::string ParseReason(const char* what) {
    std::string reason(what);
    if (auto at = reason.find("column "); at != std::string::npos) {
        if (auto colon = reason.find(": ", at); colon != std::string::npos) return reason.substr(colon + 2);
    }
    if (auto bracket = reason.find("] "); bracket != std::string::npos) return reason.substr(bracket + 2);
    return reason;
}

// At most this many faults are listed in full; a file with more is mostly wrong.
constexpr std::size_t kFaultsListed = 12;

// With 15 faults the first 12 are joined and "; and 3 more" follows.
std::string JoinFaults(const std::vector<std::string>& faults) {
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < kFaultsListed; ++i) {
        if (i > 0) out += "; ";
        out += faults[i];
    }
    if (faults.size() > kFaultsListed) out += "; and " + std::to_string(faults.size() - kFaultsListed) + " more";
    return out;
}
}  // namespace

// Writes 'out' only on success and 'error' only on failure, so a refused file leaves the caller's
// segment as it was.
bool ParseSegment(std::string_view text, std::string_view fileName, SegmentData& out, std::string& error) {
    // Each node level costs two brackets, its object and the array holding it. Twelve levels make
    // 24, plus the file's object and a component's array and object: 27, within the limit of 32.
    // The exact depth is checked in ReadNode.
    if (!NestingWithin(text, 2 * kMaxDepth + 8)) {
        error = "nodes are nested more than 12 deep";
        return false;
    }
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = "not valid JSON at " + LineAndColumn(text, e.byte) + ": " + ParseReason(e.what());
        return false;
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    try {
        // The one fault that stops at once, since no field can be looked up in anything else.
        if (!j.is_object()) throw Fail{"the file must hold one JSON object"};
        Reader r;
        SegmentData data;
        // The default name is the file name without folder and last extension: "a/city.v2.json"
        // gives "city.v2".
        std::string stem(fileName);
        if (auto slash = stem.find_last_of("/\\"); slash != std::string::npos) stem = stem.substr(slash + 1);
        if (auto dot = stem.rfind('.'); dot != std::string::npos) stem = stem.substr(0, dot);
        data.file = std::string(fileName);
        data.name = r.String(j, "name", stem);
        // The name is quoted in warnings and the bot's account of a loss: one printable line.
        if (data.name.empty() || data.name.size() > 80 || engine::Log::HasControlCharacters(data.name)) {
            r.Fault("'name' must be 1 to 80 characters, none of them a control character");
        }
        // Must come before the nodes: coin lines and margins are measured against it. If it is
        // faulty, they are checked against the default 200.
        data.length = r.Number(j, "length", data.length, 20.f, kMaxLength);
        data.difficulty = r.Number(j, "difficulty", data.difficulty, 1.f, 5.f);
        data.weight = r.Number(j, "weight", data.weight, 0.001f, 100.f);
        auto nodes = j.find("nodes");
        if (nodes == j.end() || !nodes->is_array()) {
            r.Fault("'nodes' must be an array of nodes");
        } else {
            data.root.name = data.name;
            // The root is made here, not read, so it does not count towards the node limit and its
            // children start at depth 1.
            data.root.children.resize(nodes->size());
            for (std::size_t i = 0; i < nodes->size(); ++i) {
                r.path = "nodes[" + std::to_string(i) + "]";
                ReadNode((*nodes)[i], data.root.children[i], r, 1, data.length);
            }
            // Faults from here on concern the whole file and must not carry the last node's place.
            r.path.clear();
            if (!HasTrack(data.root)) r.Fault("no 'track' node: the runner would have no floor");
            for (std::size_t i = 0; i < data.root.children.size(); ++i) {
                CheckMargins(data.root.children[i], 0.f, data.length, false, r, "nodes[" + std::to_string(i) + "]");
            }
        }
        // Counts the tree as stored. A coin spawner refused while reading was never stored, so it
        // adds no coins here.
        if (std::string over = SpawnBudgetError(data); !over.empty()) r.faults.push_back(std::move(over));
        if (!r.faults.empty()) {
            error = JoinFaults(r.faults);
            return false;
        }
        out = std::move(data);
        return true;
    } catch (const Fail& f) {
        error = f.why;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

bool LoadSegmentFile(const std::filesystem::path& path, SegmentData& out, std::string& error) {
    // Only plain files of a sane size: a device or a pipe named *.json must
    // neither hang the start nor fill memory.
    std::error_code ec;
    // The error_code overloads report a missing or unreadable path through their result instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "is not a regular file";
        return false;
    }
    // On failure file_size returns the largest value, so the comparison holds then too; ec decides
    // which reason is given.
    if (std::filesystem::file_size(path, ec) > (4u << 20) || ec) {
        error = ec ? "cannot be read" : "larger than 4 MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // Measured again on what was actually read, as the file may have grown since its size was
    // taken.
    if (s.size() > 4u << 20) {
        error = "larger than 4 MB";
        return false;
    }
    // Only the bare file name is passed on, so SegmentData::file holds no folder.
    return ParseSegment(s, path.filename().string(), out, error);
}

namespace {
// A file of the library as read: its segment, or why it was refused.
struct ParsedFile {
    // Null means refused, and then 'error' holds the reason.
    std::shared_ptr<SegmentData> data;
    std::string error;
};

void ParseInto(const std::filesystem::path& path, ParsedFile& out) {
    // Runs on helper threads, where an exception leaving the thread's function would end the
    // program; here it becomes the file's refusal.
    try {
        auto data = std::make_shared<SegmentData>();
        if (LoadSegmentFile(path, *data, out.error)) out.data = std::move(data);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
}

// The files are read and parsed side by side (parsing is most of the time a
// start spends before its first frame); each result lands in its file's
// place, so what is kept, refused and logged is what reading them in turn
// gives. Parsing touches nothing shared: the faults are gathered per file.
std::vector<ParsedFile> ParseFiles(const std::vector<std::filesystem::path>& files) {
    // Full size from the start and never resized, so each worker can write its own slot without a
    // lock.
    std::vector<ParsedFile> parsed(files.size());
    // fetch_add gives each index to exactly one worker. Each worker stops at the first index past
    // the end.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < files.size(); i = next.fetch_add(1)) ParseInto(files[i], parsed[i]);
    };
#ifndef __EMSCRIPTEN__
    // A few helpers: the library is a few dozen small files, and a helper
    // costs about as much to start as a file takes to parse.
    constexpr std::size_t kFilesPerHelper = 6, kMostHelpers = 3;
    // hardware_concurrency may return 0 when unknown; the floor of 1 keeps cores - 1 from wrapping
    // round to a huge number.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread works too, so these are extra: 40 files on 8 cores give min(6, 7, 3) = 3
    // helpers, and 5 files give none.
    const std::size_t helpers = std::min({files.size() / kFilesPerHelper, cores - 1, kMostHelpers});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the rest is parsed here
        }
    }
    work();
    // The helpers use 'next', 'files' and 'parsed' by reference, so all must finish before this
    // function returns.
    for (std::thread& t : threads) t.join();
#else
    work();
#endif
    return parsed;
}
}  // namespace

std::vector<std::shared_ptr<const SegmentData>> LoadSegmentLibrary(const std::filesystem::path& dir,
                                                                   std::vector<RefusedSegmentFile>* refused) {
    std::vector<std::shared_ptr<const SegmentData>> library;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // Case matters: a file ending in ".JSON" is passed over without a log line.
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // When the folder cannot be opened the iterator starts at its end, so the loop is skipped and
    // ec tells this from an empty folder.
    if (ec) {
        engine::Log::Warning("Segment folder '", dir.string(), "' cannot be read: ", ec.message());
        return library;
    }
    // Directory order is unspecified. Sorting makes the library's order repeatable and decides
    // which of two files with the same name is kept.
    std::sort(files.begin(), files.end());
    std::vector<ParsedFile> parsed = ParseFiles(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path& path = files[i];
        std::shared_ptr<SegmentData>& data = parsed[i].data;
        const std::string& error = parsed[i].error;
        if (!data) {
            engine::Log::Warning("Segment file '", path.filename().string(), "' skipped: ", error);
            if (refused) refused->push_back({path.filename().string(), error});
            continue;
        }
        // Compared with accepted segments only: the first file in order keeps the name, and a
        // refused file does not claim one.
        const bool duplicate = std::any_of(library.begin(), library.end(),
                                           [&](const auto& d) { return d->name == data->name; });
        if (duplicate) {
            const std::string why = "another file already names a segment '" + data->name + "'";
            engine::Log::Warning("Segment file '", path.filename().string(), "' skipped: ", why);
            if (refused) refused->push_back({path.filename().string(), why});
            continue;
        }
        // The pointer is moved from here, so 'data' must not be used after this line.
        library.push_back(std::move(data));
    }
    return library;
}

std::filesystem::path DefaultSegmentsDir() { return engine::Resources::Find("segments"); }

}  // namespace Tarnwick
