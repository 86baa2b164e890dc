/*
 * Checks component lookup by type against dynamic_cast, which serves as the reference answer. The
 * local types cover a plain component, a base with derived types, and an interface inherited
 * second. One test repeats lookups over several objects of identical make-up; the other covers
 * misses and a destroyed component.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"

using namespace engine;

namespace {
// An interface that is not a component: a cast to it moves the pointer.
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
    int padding[3] = {1, 2, 3};
};

struct Plain : Component {};
struct Base : Component {
    int base = 7;
};
struct Derived : Base {};
struct Hears : Component, Listener {
    explicit Hears(int v) : value(v) {}
    int value;
    int Heard() const override { return value; }
};
// Base carries data of its own, so the Listener part can sit at a different offset here than in
// Hears.
struct DerivedHears : Base, Listener {
    int Heard() const override { return 100 + base; }
};
}  // namespace

// Lookups remember what a type turned out to be; the second and later
// components of a type must come out exactly as a cast makes them, pointer
// adjustment for a second base included.
TEST(ComponentCast, LookupsAgreeWithTheCastEveryTime) {
    World world;
    // These pointers are kept while more objects are created, so the test relies on CreateObject's
    // references staying valid.
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 3; ++i) {
        auto& o = world.CreateObject("o");
        o.AddComponent<Plain>();
        o.AddComponent<Hears>(i);
        o.AddComponent<Derived>();
        auto& dh = o.AddComponent<DerivedHears>();
        dh.base = i;
        objects.push_back(&o);
    }
    // The second round repeats every lookup after all the types have been seen.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = *objects[i];
            for (const auto& c : o.Components()) {
                // Mismatched types count too: both sides must then be null.
                EXPECT_EQ(ComponentCast<Listener>(c.get()), dynamic_cast<Listener*>(c.get()));
                EXPECT_EQ(ComponentCast<Base>(c.get()), dynamic_cast<Base*>(c.get()));
                EXPECT_EQ(ComponentCast<Hears>(c.get()), dynamic_cast<Hears*>(c.get()));
                EXPECT_EQ(ComponentCast<Plain>(c.get()), dynamic_cast<Plain*>(c.get()));
            }
            ASSERT_NE(o.GetComponent<Listener>(), nullptr);
            EXPECT_EQ(o.GetComponent<Listener>()->Heard(), i) << "the first listener on the object";
            EXPECT_EQ(o.GetComponent<Base>(), o.GetComponent<Derived>()) << "a base finds the first derived";
            std::vector<Listener*> listeners;
            o.GetComponentsInChildren(listeners);
            // Hears was added before DerivedHears, so for i = 2 the two answer 2 and 102.
            ASSERT_EQ(listeners.size(), 2u);
            EXPECT_EQ(listeners[1]->Heard(), 100 + i);
        }
    }
}

TEST(ComponentCast, DestroyedComponentsAreSkippedAndMissesStayMisses) {
    World world;
    auto& o = world.CreateObject("o");
    auto& first = o.AddComponent<Hears>(1);
    o.AddComponent<Hears>(2);
    EXPECT_EQ(o.GetComponent<Derived>(), nullptr);
    // Asked twice so that a repeated miss is covered as well.
    EXPECT_EQ(o.GetComponent<Derived>(), nullptr);
    world.Destroy(first);
    // No world update runs in between, so the lookup must pass over the first Hears right after
    // Destroy.
    ASSERT_NE(o.GetComponent<Listener>(), nullptr);
    EXPECT_EQ(o.GetComponent<Listener>()->Heard(), 2);
    EXPECT_EQ(o.GetComponent<Base>(), nullptr);
}
