/*
 * Checks what Singleton's Instance hands out in four situations: no instance, one in the scene,
 * several, and an application that is quitting. Audio is a minimal singleton that counts its
 * wake-ups, and each test compares the returned pointer with the exact log lines. The quit request
 * and the quitting flag are global, so the fixture clears both after each test; otherwise one
 * test's quit would leave later ones with null.
 */
#include <gtest/gtest.h>

#include "persistence/Singleton.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/Frames.h"

namespace singletontest {
class Audio : public Moorlight::Singleton<Audio> {
public:
    // Shared by all instances, so SetUp has to zero it before a test can count from a known start.
    static inline int awakened = 0;

protected:
    void OnAwake() override { ++awakened; }
};
}  // namespace singletontest

namespace Moorlight {
struct SingletonTestAccess {
    // The flag sits on Singleton<> and not on Singleton<Audio>, so this one reset is enough for
    // every singleton type.
    static void Reset() { Singleton<>::s_Quitting = false; }
};
}  // namespace Moorlight

namespace {
using engine::LogCapture;
using engine::LogLevel;
using singletontest::Audio;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::awakened = 0; }
    void TearDown() override {
        // The request goes first and the flag second; both have to be down before the next test
        // asks for an instance.
        engine::Application::ClearQuitRequest();
        Moorlight::SingletonTestAccess::Reset();
    }
    // gtest builds a new fixture for each test, so no test sees objects another one placed in its
    // world.
    engine::World world;
};

TEST_F(SingletonTest, MakesAPersistentInstanceWhenNoneExists) {
    LogCapture log;
    Audio* made = Audio::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().Name(), "(Singleton)singletontest::Audio");
    EXPECT_TRUE(made->Owner().GetScene().IsPersistent());
    // Creating the instance wakes it once, before Instance returns.
    EXPECT_EQ(Audio::awakened, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "[Singleton<singletontest::Audio>] An instance is needed in the scene and no existing instances were "
              "found, so a new instance will be created.");
    log.Clear();
    // The second call finds the instance made by the first, so it neither creates nor logs.
    EXPECT_EQ(Audio::Instance(), made);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, UsesTheOneInTheScene) {
    auto& placed = world.CreateObject("audio").AddComponent<Audio>();
    EXPECT_EQ(Audio::awakened, 1);  // creation, not Instance, wakes it
    LogCapture log;
    EXPECT_EQ(Audio::Instance(), &placed);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, KeepsTheFirstOfSeveralAndDestroysTheRest) {
    auto& first = world.CreateObject("a").AddComponent<Audio>();
    auto& secondObject = world.CreateObject("b");
    // A Ref can be tested after its component is destroyed, where a plain reference would dangle.
    engine::Ref<Audio> second = &secondObject.AddComponent<Audio>();
    LogCapture log;
    EXPECT_EQ(Audio::Instance(), &first);
    EXPECT_EQ(log.Count(LogLevel::Warning, "but 2 were found"), 1);
    EXPECT_EQ(log.Lines()[0].text,
              "[Singleton<singletontest::Audio>] There should never be more than one Singleton of type "
              "singletontest::Audio in the scene, but 2 were found. The first instance found will be used, and all "
              "others will be destroyed.");
    // The extra component is checked only after a frame has run, which gives its destruction time
    // to take effect.
    world.Frame(testsupport::kFrame);
    EXPECT_FALSE(second);
    EXPECT_NE(world.FindObject("b"), nullptr);  // the component goes, its object stays
    log.Clear();
    // With one instance left, the warning does not come back.
    EXPECT_EQ(Audio::Instance(), &first);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, HandsOutNothingOnceTheApplicationQuits) {
    // Quit has to come before the first Instance call, so that there is no existing instance to
    // return.
    engine::Application::Quit();
    LogCapture log;
    EXPECT_EQ(Audio::Instance(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "[Singleton<singletontest::Audio>] Instance will not be returned because the application is quitting.");
    // The refusal must not create an object on the way.
    EXPECT_EQ(world.FindObject("(Singleton)singletontest::Audio"), nullptr);
    EXPECT_TRUE(Moorlight::Singleton<>::Quitting());
}

}  // namespace
