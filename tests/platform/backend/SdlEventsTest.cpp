#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/SdlEvents.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
// A sink that writes its name into the log for each event, then does what
// its test asks of it (at most once).
struct Recorder {
    std::string name;
    std::vector<std::string>* log = nullptr;
    Recorder* removeOnCall = nullptr;  // removed when this sink runs
    Recorder* addOnCall = nullptr;     // added when this sink runs
};

void Record(const void* event, void* user) {
    auto& r = *static_cast<Recorder*>(user);
    r.log->push_back(r.name + ":" + std::to_string(*static_cast<const int*>(event)));
    if (Recorder* gone = r.removeOnCall) {
        r.removeOnCall = nullptr;
        sdl::RemoveEventSink(&Record, gone);
    }
    if (Recorder* added = r.addOnCall) {
        r.addOnCall = nullptr;
        sdl::AddEventSink(&Record, added);
    }
}

void Silent(const void*, void* user) { ++*static_cast<int*>(user); }
}  // namespace

// Sinks change the list while an event is handed out: one removed on the way
// gets nothing more (not even the current event if it comes later), one added
// on the way starts with the next event, and nobody is called twice.
TEST(SdlEvents, SinksMayChangeTheListWhileAnEventIsHandedOut) {
    struct Case {
        const char* what;
        int actor;   // which sink acts (0..2)
        int target;  // on which sink (0..2), or 3 for a new one
        bool remove;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"removes itself", 1, 1, true, {"a:1", "b:1", "c:1", "a:2", "c:2"}},
        {"removes a later sink", 0, 2, true, {"a:1", "b:1", "a:2", "b:2"}},
        {"removes an earlier sink", 2, 0, true, {"a:1", "b:1", "c:1", "b:2", "c:2"}},
        {"adds a new sink", 0, 3, false, {"a:1", "b:1", "c:1", "a:2", "b:2", "c:2", "d:2"}},
        {"adds a sink that is there", 0, 1, false, {"a:1", "b:1", "c:1", "a:2", "b:2", "c:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        Recorder sinks[4] = {{"a", &log}, {"b", &log}, {"c", &log}, {"d", &log}};
        for (int i = 0; i < 3; ++i) sdl::AddEventSink(&Record, &sinks[i]);
        if (c.remove) sinks[c.actor].removeOnCall = &sinks[c.target];
        else sinks[c.actor].addOnCall = &sinks[c.target];

        const int first = 1, second = 2;
        sdl::DispatchEvent(&first);
        sdl::DispatchEvent(&second);
        EXPECT_EQ(log, c.expected);
        for (Recorder& r : sinks) sdl::RemoveEventSink(&Record, &r);

        // Nothing of this case is left behind for the next.
        log.clear();
        sdl::DispatchEvent(&first);
        EXPECT_TRUE(log.empty());
    }
}

// Every event a window polls goes through here: handing it out allocates
// nothing, even when a sink removes itself on the way.
TEST(SdlEvents, HandingOutAnEventAllocatesNothing) {
    int calls[3] = {};
    for (int& n : calls) sdl::AddEventSink(&Silent, &n);
    std::vector<std::string> log;
    Recorder leaving{"leaving", &log};
    log.reserve(4);
    leaving.removeOnCall = &leaving;
    sdl::AddEventSink(&Record, &leaving);
    const int event = 7;
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) sdl::DispatchEvent(&event);
        allocations = counter.Count();
    }
    // The recorded line is short enough to live inside its string.
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(log.size(), 1u);
    for (int n : calls) EXPECT_EQ(n, 100);
    for (int& n : calls) sdl::RemoveEventSink(&Silent, &n);
}
