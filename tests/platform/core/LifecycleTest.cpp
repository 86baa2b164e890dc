/*
 * Steps a world by hand and checks when component hooks run, what becomes of destroyed objects and
 * reloaded scenes, how transforms follow their parents, and in which order services go. Recorder
 * components add their hook calls to one global list, which the fixture empties before each test,
 * so calls and their order are compared together. Creation and enable hooks run at once on an
 * active object, start hooks wait for a frame, and destruction and LoadScene take effect at the
 * end of a frame. Service destructors report to a second list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/Frames.h"

using namespace engine;
using testsupport::StepFrames;

namespace {
std::vector<std::string> g_Calls;

// Puts its tag in front of each hook name, so calls from several objects can be told apart.
// Updates are only counted, since they come with every frame and would swamp the list.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : m_Tag(std::move(tag)) {}
    int updates = 0;

protected:
    void OnCreate() override { g_Calls.push_back(m_Tag + ".create"); }
    void OnEnable() override { g_Calls.push_back(m_Tag + ".enable"); }
    void OnDisable() override { g_Calls.push_back(m_Tag + ".disable"); }
    void OnStart() override { g_Calls.push_back(m_Tag + ".start"); }
    void OnUpdate() override { ++updates; }
    void OnDestroy() override { g_Calls.push_back(m_Tag + ".destroy"); }

private:
    std::string m_Tag;
};

using Calls = std::vector<std::string>;

struct Fixture : ::testing::Test {
    void SetUp() override { g_Calls.clear(); }
    World world;
};
}  // namespace

TEST_F(Fixture, CreationHooksRunInOrderAndStartWaitsForTheFrame) {
    auto& obj = world.CreateObject("a");
    auto& rec = obj.AddComponent<Recorder>("a");
    EXPECT_EQ(g_Calls, (Calls{"a.create", "a.enable"}));
    world.Frame(1.f / 60);
    EXPECT_EQ(g_Calls, (Calls{"a.create", "a.enable", "a.start"}));
    EXPECT_EQ(rec.updates, 1);
}

// Activation cascades through parents; the creation hook waits until the
// object is first active in the hierarchy.
TEST_F(Fixture, ActivationCascadeTable) {
    struct Step {
        const char* what;
        Calls expected;
    };
    auto& parent = world.CreateObject("p");
    // Must come before the component is added: under an active parent its create and enable hooks
    // would run at once.
    parent.SetActive(false);
    auto& child = world.CreateObject("c", &parent);
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(g_Calls.empty()) << "inactive parent: nothing created yet";

    const Step steps[] = {
        {"parent on", {"c.create", "c.enable"}},
        {"child off", {"c.disable"}},
        {"parent off", {}},
        {"child on under inactive parent", {}},
        {"parent on again", {"c.enable"}},
        {"parent off again", {"c.disable"}},
    };
    // Each step starts from the state the last one left, so their order matters. The parent going
    // off is silent in the third step because the child is already off itself, and the parent
    // coming on again brings only an enable, since creation happens once.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g_Calls.clear();
        const std::string what = s.what;
        if (what == "parent on" || what == "parent on again") parent.SetActive(true);
        if (what == "child off") child.SetActive(false);
        if (what == "parent off" || what == "parent off again") parent.SetActive(false);
        if (what == "child on under inactive parent") child.SetActive(true);
        EXPECT_EQ(g_Calls, s.expected);
    }
}

TEST_F(Fixture, ComponentDisabledBeforeItsFirstFrameHasNotStarted) {
    auto& obj = world.CreateObject("a");
    auto& rec = obj.AddComponent<Recorder>("a");
    rec.SetEnabled(false);
    // While disabled, the component gets neither a start nor an update from these frames; both
    // come in the first frame after it is enabled.
    StepFrames(world, 3);
    EXPECT_FALSE(rec.HasStarted());
    EXPECT_EQ(rec.updates, 0);
    rec.SetEnabled(true);
    world.Frame(1.f / 60);
    EXPECT_TRUE(rec.HasStarted());
    EXPECT_EQ(rec.updates, 1);
    EXPECT_EQ(g_Calls, (Calls{"a.create", "a.enable", "a.disable", "a.enable", "a.start"}));
}

TEST_F(Fixture, TemplateWiresItsTreeBeforeCreationHooks) {
    struct Linker : Component {
        Ref<SceneObject> target;
        bool sawTarget = false;
        // Looks at the handle at the moment of creation. It would be empty if the hook ran inside
        // AddComponent, because the template sets the target only after that call returns.
        void OnCreate() override { sawTarget = static_cast<bool>(target); }
    };
    Linker* linker = nullptr;
    Template tmpl = [&](SceneObject* parent) -> SceneObject& {
        auto& root = World::Current().CreateObject("root", parent);
        auto& other = World::Current().CreateObject("other", &root);
        linker = &root.AddComponent<Linker>();
        linker->target = other;
        return root;
    };
    world.Instantiate(tmpl);
    ASSERT_NE(linker, nullptr);
    EXPECT_TRUE(linker->sawTarget);
}

TEST_F(Fixture, DestroyIsDeferredTakesChildrenAndEmptiesRefs) {
    auto& parent = world.CreateObject("p");
    parent.AddComponent<Recorder>("p");
    auto& child = world.CreateObject("c", &parent);
    child.AddComponent<Recorder>("c");
    Ref<SceneObject> parentRef = parent;
    Ref<Recorder> childRec = child.GetComponent<Recorder>();
    // Gets the start calls out of the way, so that after the clear the list holds only the effects
    // of Destroy.
    world.Frame(1.f / 60);
    g_Calls.clear();

    // The disable hooks run inside this call, parent first. The destroy hooks run in the next
    // frame the other way round, child before parent.
    world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still reachable until the end of the frame";
    EXPECT_FALSE(parent.ActiveInHierarchy()) << "but inactive meanwhile";
    EXPECT_EQ(g_Calls, (Calls{"p.disable", "c.disable"}));
    EXPECT_EQ(world.ObjectCount(), 2u);

    world.Frame(1.f / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(g_Calls, (Calls{"p.disable", "c.disable", "c.destroy", "p.destroy"}));
}

TEST_F(Fixture, SceneLoadKeepsOnlyPersistentObjects) {
    int builds = 0;
    world.RegisterScene("Game", [&](World& w) {
        ++builds;
        w.CreateObject("level").AddComponent<Recorder>("level");
    });
    world.LoadSceneNow("Game");
    // Not part of what the scene builds, so finding it after the second load proves that it was
    // kept.
    auto& keeper = world.CreateObject("keeper");
    world.MakePersistent(keeper);
    Ref<SceneObject> level = world.FindObject("level");
    ASSERT_TRUE(level);

    world.LoadScene("Game");
    EXPECT_TRUE(level) << "the load waits for the end of the frame";
    world.Frame(1.f / 60);
    // The old handle stays empty although the load has built a new object of the same name. The
    // builder has now run twice, once for each load.
    EXPECT_FALSE(level);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(world.FindObject("level"), nullptr);
    EXPECT_NE(world.FindObject("keeper"), nullptr);

    LogCapture log;
    // No frame follows: the unknown name is reported by the call itself.
    world.LoadScene("Nowhere");
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
}

TEST(Transform, ReparentKeepsWorldPoseWhenAsked) {
    World world;
    auto& a = world.CreateObject("a");
    a.SetPosition({10.f, 0.f, 5.f});
    a.SetRotation(QuatFromEulerDegrees({0.f, 90.f, 0.f}));
    a.SetLocalScale({2.f, 2.f, 2.f});
    auto& b = world.CreateObject("b");
    b.SetPosition({10.f, 0.f, 7.f});

    // Keeping the world pose means that the new local values make up for the parent's quarter turn
    // and its scale of 2, so the world scale stays 1.
    b.SetParent(&a, true);
    EXPECT_NEAR(glm::distance(b.Position(), Vec3(10.f, 0.f, 7.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(b.LossyScale(), Vec3(1.f)), 0.f, 1e-4f);
    // Local +Z of `a` points along world +X after the 90 degree turn.
    EXPECT_NEAR(glm::distance(a.Forward(), Vec3(1.f, 0.f, 0.f)), 0.f, 1e-4f);
    // The local point is scaled by 2 and turned onto +X, then moved by the parent's position: 10 +
    // 2 * 1 = 12.
    EXPECT_NEAR(glm::distance(a.TransformPoint({0.f, 0.f, 1.f}), Vec3(12.f, 0.f, 5.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(a.InverseTransformPoint({12.f, 0.f, 5.f}), Vec3(0.f, 0.f, 1.f)), 0.f, 1e-4f);

    // The offset counts along the world axes, not the turned local ones, so the child goes from z
    // = 7 to -93.
    a.Translate({0.f, 0.f, -100.f});
    EXPECT_NEAR(b.Position().z, -93.f, 1e-3f) << "children follow their parent";

    b.SetParent(nullptr, false);
    // Without a parent the local position is the world position.
    EXPECT_NEAR(glm::distance(b.Position(), b.LocalPosition()), 0.f, 1e-5f);
}

TEST(Transform, LookRotationPointsForwardAndKeepsUpRight) {
    for (Vec3 f : {Vec3(0.f, 0.f, 1.f), Vec3(1.f, 0.f, 0.f), Vec3(14.f, -4.f, -30.f), Vec3(0.f, -1.f, 0.f)}) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y << "," << f.z);
        const Quat q = LookRotation(f);
        EXPECT_NEAR(glm::distance(q * Vec3(0.f, 0.f, 1.f), glm::normalize(f)), 0.f, 1e-4f);
        // Nearly vertical directions are left out, since looking straight up or down gives no
        // level right axis to prefer. For (0, -1, 0) the test 1 < 0.99 fails and the checks are
        // skipped; for (14, -4, -30) it is 4 < 33 and they run.
        if (std::fabs(f.y) < 0.99f * glm::length(f)) {
            EXPECT_NEAR((q * Vec3(1.f, 0.f, 0.f)).y, 0.f, 1e-4f) << "no roll: the right axis stays level";
            EXPECT_GT((q * Vec3(0.f, 1.f, 0.f)).y, 0.f);
        }
    }
}

namespace {
std::vector<std::string> g_Teardown;
// Both services keep a pointer to their world, so that their destructors can ask it which services
// are still there.
struct FirstService {
    World* world;
    explicit FirstService(World& w) : world(&w) {}
    // Defined below SecondService, because its body asks for that type.
    ~FirstService();
};
struct SecondService {
    World* world;
    explicit SecondService(World& w) : world(&w) {}
    // Runs while the world is being destroyed, so the world must still answer here. The service
    // itself already reads as absent, though its destructor has not finished.
    ~SecondService() {
        g_Teardown.push_back(std::string("second: first ") + (world->Service<FirstService>() ? "there" : "gone") +
                             ", self " + (world->Service<SecondService>() ? "there" : "gone"));
    }
};
FirstService::~FirstService() {
    g_Teardown.push_back(std::string("first: second ") + (world->Service<SecondService>() ? "there" : "gone"));
}
}  // namespace

// Services may lean on the ones added before them while they go.
TEST(Services, GoInReverseOrderAndReadAsAbsentOnceTheyStartGoing) {
    g_Teardown.clear();
    {
        // The inner block ends the world, and its services with it, before the list is compared.
        World world;
        world.AddService<FirstService>(world);
        world.AddService<SecondService>(world);
        EXPECT_NE(world.Service<FirstService>(), nullptr);
        EXPECT_EQ(world.Service<Recorder>(), nullptr) << "a type never added";
    }
    EXPECT_EQ(g_Teardown, (Calls{"second: first there, self gone", "first: second gone"}));
    World fresh;
    EXPECT_EQ(fresh.Service<FirstService>(), nullptr) << "services belong to their World";
}
