/*
 * Tests the interface layer from both ends: device events going in and geometry coming out. The
 * first part builds a canvas with a button, queues raw pointer events, steps one frame to have
 * them delivered, and compares the callbacks a recorder on the button received. The second fills a
 * canvas with panels, rings and labels and checks that, once warm, laying it out and building its
 * geometry each frame allocates nothing. Screen size is set through a static call, so each world
 * sets it up for itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

using namespace engine;

namespace {

// Records what reaches it, in order.
struct Recorder : Component, UIEventHandler {
    std::vector<std::string> seen;
    void OnPointerEnter(const PointerEventData&) override { seen.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { seen.push_back("exit"); }
    void OnPointerDown(const PointerEventData&) override { seen.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { seen.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { seen.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { seen.push_back("begin"); }
    // A run of drag callbacks is stored as one entry, so the expected lists do not depend on how
    // many arrive.
    void OnDrag(const PointerEventData&) override {
        if (seen.empty() || seen.back() != "drag") seen.push_back("drag");
    }
    void OnEndDrag(const PointerEventData&) override { seen.push_back("end"); }
};

struct EventSystemTest : ::testing::Test {
    World world;
    Recorder* button = nullptr;
    Vec2 at{270.f, 480.f};
    EventSystemTest() {
        // The centre of this screen is (270, 480), where the button lies and where most cases
        // press.
        Application::SetScreenSize(540, 960);
        SceneObject& es = world.CreateObject("EventSystem");
        es.AddComponent<EventSystem>();
        es.AddComponent<StandaloneInputModule>();
        SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
        UIImage& image = UIBuild::Image(canvas, "Button", Place::Center({200.f, 100.f}));
        // The picture on the button is hit, the button's object handles it.
        UIBuild::Image(image.Owner(), "Icon", Place::Center({40.f, 40.f}));
        button = &image.Owner().AddComponent<Recorder>();
        // One frame lets the new components start and the layout settle before any pointer
        // arrives.
        testsupport::StepFrames(world, 1);
    }
    // This queues and no more: handlers run when the next frame is stepped, so a whole gesture can
    // be sent first and delivered in order.
    void Send(DeviceEvent::Type type, DeviceKind device, Vec2 p) {
        InputSystem::Of(world).Queue(DeviceEvent::Pointer(type, device, world.GetTime().realTime, 3, p));
    }
};

TEST_F(EventSystemTest, PressReleaseClickAndDragArriveForTouchMouseAndPen) {
    using T = DeviceEvent::Type;
    struct Case {
        DeviceKind device;
        Vec2 releaseAt;  // offset from the press
        bool moveFirst;  // a hover before the press (mouse and pen only)
        std::vector<std::string> expected;
        Vec2 pressAt{270.f, 480.f};
    };
    // A slide of 4 is still a plain click while 30 begins a drag, and a drag that ends on the
    // button clicks as well. Released off the button, the pressed object still gets up and end but
    // no click. A touch stops hovering when it lifts, so exit follows; mouse and pen go on
    // hovering.
    const Case cases[] = {
        {DeviceKind::Touchscreen, {0.f, 0.f}, false, {"enter", "down", "up", "click", "exit"}},
        {DeviceKind::Touchscreen, {30.f, 0.f}, false, {"enter", "down", "begin", "drag", "up", "click", "end", "exit"}},
        {DeviceKind::Touchscreen, {0.f, 200.f}, false, {"enter", "down", "exit", "begin", "drag", "up", "end"}},
        {DeviceKind::Mouse, {0.f, 0.f}, true, {"enter", "down", "up", "click"}},
        {DeviceKind::Pen, {4.f, 0.f}, true, {"enter", "down", "up", "click"}},
        // Pressed beside the button and slid onto it: the finger hovers it,
        // but nothing was pressed, so nothing is released or clicked.
        {DeviceKind::Touchscreen, {0.f, -200.f}, false, {"enter", "exit"}, {270.f, 680.f}},
        {DeviceKind::Mouse, {0.f, -200.f}, true, {"enter"}, {270.f, 680.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DeviceKindName(c.device)) + (c.releaseAt.y > 100.f ? " off the button" : "") +
                     (c.releaseAt.y < -100.f ? " onto the button" : ""));
        // Drops the exit recorded when the previous case moved its pointer away.
        button->seen.clear();
        if (c.moveFirst) Send(T::PointerMove, c.device, c.pressAt);
        Send(T::PointerDown, c.device, c.pressAt);
        // Without an offset no move is sent at all, so the press and release stand alone.
        if (c.releaseAt != Vec2(0.f)) Send(T::PointerMove, c.device, c.pressAt + c.releaseAt);
        Send(T::PointerUp, c.device, c.pressAt + c.releaseAt);
        testsupport::StepFrames(world, 1);
        EXPECT_EQ(button->seen, c.expected);
        Send(T::PointerMove, c.device, {5.f, 5.f});  // mouse and pen leave the button
        testsupport::StepFrames(world, 1);
    }
}

TEST(InterfacePass, BuildingAScreensGeometryEveryFrameAllocatesNothing) {
    World world;
    Application::SetScreenSize(540, 960);
    SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
    for (int i = 0; i < 20; ++i) {
        UIImage& panel = UIBuild::Image(canvas, "Panel", Place::Center({120.f, 60.f}, {0.f, i * 30.f - 300.f}), "panel");
        panel.type = UIImage::Type::Sliced;
        UIImage& ring = UIBuild::Image(canvas, "Ring", Place::At({0.f, 1.f}, {20.f, -20.f - i * 10.f}, {60.f, 60.f}), "ring");
        ring.fillMethod = UIImage::Fill::Radial;
        UIBuild::Label(canvas, "Label", Place::Center({300.f, 40.f}, {0.f, i * 30.f - 300.f}), "Score 12345", 28.f);
    }
    UIGeometry geometry;
    UISystem& ui = UISystem::Of(world);
    // These frames let the buffers reach their full size. The same geometry object is then reused,
    // so it keeps its capacity while allocations are counted.
    for (int i = 0; i < 5; ++i) {
        testsupport::StepFrames(world, 1);
        ui.BuildGeometry(geometry);
    }
    // Sliced panels, radial rings and text all end up in a single draw.
    ASSERT_EQ(geometry.batches.size(), 1u);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 60; ++i) {
        testsupport::StepFrames(world, 1);
        // Something moves each frame, so the layout runs again too.
        canvas.Child(0)->GetComponent<RectTransform>()->SetAnchoredPosition({static_cast<float>(i), 0.f});
        // Children follow creation order, so child 0 is the first panel and child 1 the first
        // ring. The fill runs from 0 to 59/60, changing the ring's shape each frame.
        canvas.Child(1)->GetComponent<UIImage>()->SetFillAmount(static_cast<float>(i) / 60.f);
        ui.BuildGeometry(geometry);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
