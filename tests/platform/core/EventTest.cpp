/*
 * Raises an event while its listeners change the listener list: one removed mid-raise is skipped,
 * one added mid-raise first hears the next raise, and a token may be reset after its event has
 * gone.
 */
#include <gtest/gtest.h>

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

TEST(Event, TokenOutlivingTheEventIsHarmless) {
    Subscription token;
    {
        Event<> event;
        token = event.Subscribe([] {});
    }
    token.Reset();
    SUCCEED();
}
