/*
 * Turns segment data into the form the checker runs: a name, a length, a number of choices and a
 * function that builds one choice into a scene. Expand walks the node tree from the leaves up and
 * returns each outcome of the random components as a tree without them, together with a text
 * naming the picks. ResolveChoices wraps these trees as complete segments, and FromData shares
 * that list between its build and describe functions. One flag runs through the whole recursion
 * and ends it once a node has too many outcomes.
 */
#include "Library.h"

#include <algorithm>

#include "content/SegmentBuilder.h"
#include "platform/core/Log.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "track/SegmentData.h"
#include "track/SegmentLoader.h"

namespace Tarnwick::SegCheck {

namespace {

// One outcome for a subtree: the node with its choices already made, and the words for those
// choices, empty where there were none.
struct Partial {
    SegmentNode node;
    std::string description;
};

void Join(std::string& into, const std::string& more) {
    if (more.empty()) return;
    if (!into.empty()) into += ", ";
    into += more;
}

// Every way `node` may come out of the build, in the builder's order:
// variants are chosen, then mirrors act on their direct children, then lane
// offsets are drawn (the second choice of variants is the one that stays;
// choosing all of them covers both).
std::vector<Partial> Expand(const SegmentNode& node, bool& tooMany) {
    std::vector<Partial> out;
    if (tooMany) return out;
    // The node without children and random components is the base each outcome starts from;
    // resolved children are added back one by one.
    SegmentNode bare = node;
    bare.children.clear();
    bare.randomizer = bare.mirror = false;
    bare.randomizeOffset.reset();
    if (!node.active || node.spawnPoint) {
        // Hidden, or a spawn point hiding its children: nothing inside is built.
        out.push_back({node.active ? bare : node, {}});
        return out;
    }

    // The children's combinations.
    std::vector<Partial> combos{{bare, {}}};
    if (node.randomizer) {
        // A randomizer keeps one child, so the outcomes of its children add up: two variants with
        // 3 and 1 outcomes give 4. An unnamed variant is described by its position, counted from
        // 1.
        std::vector<Partial> picks;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            for (Partial& child : Expand(node.children[i], tooMany)) {
                Partial p{bare, node.name + ": " + (node.children[i].name.empty() ? "variant " + std::to_string(i + 1)
                                                                                   : node.children[i].name)};
                Join(p.description, child.description);
                p.node.children.push_back(std::move(child.node));
                picks.push_back(std::move(p));
            }
        }
        // A randomizer without children yields no picks and keeps the bare node as its one
        // outcome.
        if (!picks.empty()) combos = std::move(picks);
    } else {
        // Children that are all built multiply: with 2 and 3 outcomes the pair has 6. The check
        // after each child stops the growth before the next multiplication.
        for (const SegmentNode& c : node.children) {
            const std::vector<Partial> options = Expand(c, tooMany);
            std::vector<Partial> grown;
            for (const Partial& base : combos) {
                for (const Partial& o : options) {
                    Partial p = base;
                    p.node.children.push_back(o.node);
                    Join(p.description, o.description);
                    grown.push_back(std::move(p));
                }
            }
            combos = std::move(grown);
            if (combos.size() > kMaxChoices) {
                tooMany = true;
                return {};
            }
        }
    }

    for (Partial& p : combos) {
        if (node.mirror) {
            Partial flipped = p;
            // Only direct children change sign; what hangs below them keeps its own position and
            // moves with its parent.
            for (SegmentNode& c : flipped.node.children) c.position.x = -c.position.x;
            Join(flipped.description, (node.name.empty() ? std::string("mirror") : node.name) + ": mirrored");
            out.push_back(std::move(flipped));
        }
        out.push_back(std::move(p));
    }
    if (node.randomizeOffset) {
        const RandomizeOffsetData& r = *node.randomizeOffset;
        if (r.left || r.mid || r.right) {
            std::vector<Partial> placed;
            for (const Partial& p : out) {
                const float x = p.node.position.x;
                std::vector<float> xs;
                // A lane that isn't allowed is replaced by the node's own x, and equal results
                // count once. With left and right allowed and the node at 20, the values -20, 20,
                // 20 leave two outcomes.
                for (float v : {r.left ? -20.f : x, r.mid ? 0.f : x, r.right ? 20.f : x}) {
                    if (std::find(xs.begin(), xs.end(), v) == xs.end()) xs.push_back(v);
                }
                for (float v : xs) {
                    Partial q = p;
                    q.node.position.x = v;
                    Join(q.description, (node.name.empty() ? std::string("offset") : node.name) + " at x " +
                                            std::to_string(static_cast<int>(v)));
                    placed.push_back(std::move(q));
                }
            }
            out = std::move(placed);
        }
    }
    // Checked again because the mirror and the offset multiply after the children were counted:
    // 200 combinations become 400 once mirrored.
    if (out.size() > kMaxChoices) {
        tooMany = true;
        return {};
    }
    return out;
}

}  // namespace

std::vector<Resolved> ResolveChoices(const SegmentData& data) {
    bool tooMany = false;
    std::vector<Partial> all = Expand(data.root, tooMany);
    std::vector<Resolved> out;
    // Expand returns at least one outcome unless it gives up, so an empty list tells the caller
    // that there were too many.
    if (tooMany) return out;
    for (Partial& p : all) {
        auto resolved = std::make_shared<SegmentData>(data);
        resolved->root = std::move(p.node);
        out.push_back({std::move(resolved), std::move(p.description)});
    }
    return out;
}

CheckSegment FromData(std::shared_ptr<const SegmentData> data) {
    CheckSegment c;
    c.name = data->name;
    c.length = data->length;
    // Both functions below hold this list, so it lives as long as any copy of them and is resolved
    // once. They index it unchecked: `choice` has to lie from 0 to below `choices`.
    auto choices = std::make_shared<std::vector<Resolved>>(ResolveChoices(*data));
    c.choices = static_cast<int>(choices->size());
    if (choices->empty()) {
        c.problem = "more than " + std::to_string(kMaxChoices) + " ways to build it; split it into segments";
    }
    c.build = [choices](engine::SceneObject& parent, int choice) {
        BuildSegment(*(*choices)[static_cast<std::size_t>(choice)].data, &parent);
    };
    c.describe = [choices](int choice) {
        const std::string& d = (*choices)[static_cast<std::size_t>(choice)].description;
        return d.empty() ? std::string() : d;
    };
    return c;
}

CheckSegment FromTemplate(const engine::SegmentTemplate& segment) {
    CheckSegment c;
    c.name = segment.name;
    c.length = segment.length;
    c.choices = 1;
    // Takes a copy of the build function, so the template need not outlive the result. `describe`
    // stays unset, and callers test for that.
    c.build = [build = segment.build](engine::SceneObject& parent, int) { build(&parent); };
    return c;
}

std::vector<CheckSegment> LoadLibrary(const std::filesystem::path& dir, std::vector<std::string>* refused) {
    std::vector<CheckSegment> out;
    std::vector<RefusedSegmentFile> files;
    // A file that loads but has too many choices still enters the list, with its `problem` set;
    // `refused` receives only what the loader turned down.
    for (const auto& data : LoadSegmentLibrary(dir, &files)) out.push_back(FromData(data));
    if (refused) {
        for (const RefusedSegmentFile& f : files) refused->push_back(f.file + ": " + f.reason);
    }
    return out;
}

}  // namespace Tarnwick::SegCheck
