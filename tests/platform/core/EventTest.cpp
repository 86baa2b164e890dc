#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/Event.h"

using namespace engine;

TEST(Event, TokensUnsubscribeAndRaisingSurvivesChangesFromListeners) {
    Event<int> event;
    std::vector<int> seen;
    std::optional<Subscription> late;
    Subscription second;
    Subscription first = event.Subscribe([&](int v) {
        seen.push_back(v);
        second.Reset();  // a listener removing another mid-raise
        if (!late) late.emplace(event.Subscribe([&](int w) { seen.push_back(100 + w); }));
    });
    second = event.Subscribe([&](int v) { seen.push_back(-v); });

    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1})) << "removed listener skipped, added one waits for the next raise";
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));
    first.Reset();
    // Emptying the optional destroys its token, which unsubscribes it; the second listener was
    // already removed inside the first raise.
    late.reset();
    EXPECT_FALSE(event.HasListeners());
}

// A token may outlive its event: the event's end releases what its listeners
// hold, and the stale token, reset later, touches neither the dead event nor
// a new one whose listener happens to carry the same number.
TEST(Event, TokenOutlivingTheEventIsHarmless) {
    auto held = std::make_shared<int>(0);
    Subscription token;
    {
        Event<> event;
        token = event.Subscribe([held] { ++*held; });
        event.Invoke();
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(*held, 1);
    EXPECT_EQ(held.use_count(), 1) << "the event's end frees its listeners";
    EXPECT_TRUE(token.Active());

    Event<> next;
    int heard = 0;
    Subscription kept = next.Subscribe([&heard] { ++heard; });
    token.Reset();
    EXPECT_FALSE(token.Active());
    next.Invoke();
    EXPECT_EQ(heard, 1) << "the stale token unsubscribed a listener of another event";
    EXPECT_TRUE(next.HasListeners());
}
