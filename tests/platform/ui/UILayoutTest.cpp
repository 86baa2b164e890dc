/*
 * Lays out small canvases at chosen window sizes and compares screen rectangles, pointer hits,
 * text bounds and generated vertices with values worked out by hand. Positions run from the anchor
 * on the parent through the canvas scale to screen pixels, with y growing upward from the bottom.
 * The screen size is global state, so the tests that lay out a canvas set it before building one.
 * After a change they either force or mark the layout, or read straight away to show that the
 * result follows by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITextLabel.h"
#include "support/Frames.h"

using namespace engine;

namespace {

// The x and y are the bottom left corner, so something hung from the top has its own height
// subtracted as well as its margin.
void ExpectRect(const UIRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

TEST(UILayout, CornerControlsStayInTheirCornersAtEveryWindowSize) {
    struct Case {
        int width, height;
        float scale;  // screen pixels per reference unit
    };
    // The reference itself, twice its size, a landscape TV and its double,
    // and a window much taller than the reference (the scale splits the ratios).
    const Case cases[] = {{540, 960, 1.f}, {1080, 1920, 2.f}, {1280, 720, 1.f}, {2560, 1440, 2.f}, {1920, 1080, 1.5f},
                          {540, 1920, std::sqrt(2.f)}};
    // Landscape windows are measured against 1280 x 720, so 1920 x 1080 gives 1.5. The tall window
    // matches the reference width once and its height twice, and the scale is the geometric mean
    // of the two, the square root of 1 x 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        World world;
        Application::SetScreenSize(c.width, c.height);
        SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
        SceneObject& topLeft = UIBuild::Rect(canvas, "Pause", Place::At({0.f, 1.f}, {20.f, -20.f}, {84.f, 84.f}));
        SceneObject& bottomRight = UIBuild::Rect(canvas, "Corner", Place::At({1.f, 0.f}, {-10.f, 10.f}, {50.f, 30.f}));
        SceneObject& stretched = UIBuild::Rect(canvas, "Bar", Place::Fill({0.f, 0.f, 0.f, 0.f}));
        SceneObject& nested = UIBuild::Rect(topLeft, "Icon", Place::Fill({16.f, 16.f, 16.f, 16.f}));
        testsupport::StepFrames(world, 1);
        const float s = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        // Hung from the top left: 20 down plus 84 of height puts the bottom edge 104 units below
        // the top of the window.
        ExpectRect(topLeft.GetComponent<RectTransform>()->ScreenRect(), 20.f * s, H - 104.f * s, 84.f * s, 84.f * s);
        // Margin 10 plus width 50 puts the left edge 60 units in from the right.
        ExpectRect(bottomRight.GetComponent<RectTransform>()->ScreenRect(), W - 60.f * s, 10.f * s, 50.f * s, 30.f * s);
        ExpectRect(stretched.GetComponent<RectTransform>()->ScreenRect(), 0.f, 0.f, W, H);
        // The 16 unit inset applies on each side of the parent: 20 + 16 = 36 from the left, 84 -
        // 32 = 52 in size, and a bottom edge at 104 - 16 = 88 below the top.
        ExpectRect(nested.GetComponent<RectTransform>()->ScreenRect(), 36.f * s, H - 88.f * s, 52.f * s, 52.f * s);
    }
}

TEST(UILayout, ResizingTheWindowKeepsTheLayoutAndRotationAndScaleNest) {
    World world;
    Application::SetScreenSize(540, 960);
    SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
    SceneObject& panel = UIBuild::Rect(canvas, "Panel", Place::Center({200.f, 100.f}));
    SceneObject& child = UIBuild::Rect(panel, "Child", Place::At({1.f, 0.5f}, {0.f, 0.f}, {20.f, 20.f}));
    testsupport::StepFrames(world, 1);
    RectTransform& c = *child.GetComponent<RectTransform>();
    // The child is pinned inside the panel's right edge: half the panel's width, 100, less half
    // its own, 10, leaves 90.
    EXPECT_NEAR(c.ScreenCenter().x, 270.f + 90.f, 0.01f);

    panel.SetLocalRotation(QuatFromEulerDegrees({0.f, 0.f, 90.f}));
    panel.SetLocalScale({2.f, 2.f, 1.f});
    // The rotation and scale were set on the scene object and no frame is stepped before the next
    // read, so the layout is marked stale by hand.
    RectTransform::MarkLayoutDirty();
    // Turned a quarter anticlockwise and doubled: the right edge is now up.
    EXPECT_NEAR(c.ScreenCenter().x, 270.f, 0.01f);
    // The 90 unit arm is doubled to 180 and now points upward.
    EXPECT_NEAR(c.ScreenCenter().y, 480.f + 180.f, 0.01f);
    EXPECT_TRUE(c.ContainsScreenPoint({270.f, 660.f}));
    // This is where the child's centre was before the turn, so a stale layout would still report a
    // hit.
    EXPECT_FALSE(c.ContainsScreenPoint({360.f, 480.f}));

    // Neither a frame nor a dirty mark follows: a new screen size alone must refresh the layout.
    // At twice the reference size the arm of 180 becomes 360.
    Application::SetScreenSize(1080, 1920);
    EXPECT_NEAR(c.ScreenCenter().x, 540.f, 0.01f);
    EXPECT_NEAR(c.ScreenCenter().y, 960.f + 360.f, 0.01f);
}

// Draws nothing, because hit testing is expected to go by the rectangle and not by generated
// geometry.
struct Hit : Graphic {
    void Populate(UIMeshWriter&, const UIRect&, float) override {}
};

TEST(UIHitTesting, TopmostGraphicInDrawOrderThroughCanvasesAndGroups) {
    World world;
    Application::SetScreenSize(540, 960);
    SceneObject& back = UIBuild::Canvas(world, "Back", 0);
    SceneObject& button = UIBuild::Rect(back, "Button", Place::Center({200.f, 100.f}));
    button.AddComponent<Hit>();
    // The larger order puts this canvas above the other one, and its 400 x 400 panel covers the
    // whole button.
    SceneObject& front = UIBuild::Canvas(world, "Front", 5);
    SceneObject& panel = UIBuild::Rect(front, "Panel", Place::Center({400.f, 400.f}));
    panel.AddComponent<Hit>();
    auto& group = panel.AddComponent<CanvasGroup>();
    testsupport::StepFrames(world, 1);
    UISystem& ui = UISystem::Of(world);
    const Vec2 centre(270.f, 480.f);

    struct Case {
        const char* name;
        bool blocks, frontOn, frontHits, panelTakesHits;
        const char* expected;  // null: nothing
    };
    const Case cases[] = {
        {"a panel on a later canvas covers the button", true, true, true, true, "Panel"},
        {"a group that does not block lets the pointer through", false, true, true, true, "Button"},
        {"a switched-off canvas is passed through", true, false, true, true, "Button"},
        {"a canvas without a ray caster takes no hits", true, true, false, true, "Button"},
        {"a graphic that is no hit target is passed through", true, true, true, false, "Button"},
    };
    // All four switches are set on each pass, so no case inherits the state of the one before it.
    // No frame is stepped either: the ray cast must see the current settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.blocksRaycasts = c.blocks;
        front.GetComponent<Canvas>()->SetEnabled(c.frontOn);
        front.GetComponent<GraphicRaycaster>()->SetEnabled(c.frontHits);
        panel.GetComponent<Hit>()->raycastTarget = c.panelTakesHits;
        Graphic* hit = ui.Raycast(centre);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Owner().Name(), c.expected);
    }
    // The panel spans 70 to 470 across and 280 to 680 up, so this corner lies outside both
    // graphics.
    EXPECT_EQ(ui.Raycast({5.f, 5.f}), nullptr);
    panel.GetComponent<Hit>()->raycastTarget = false;
    button.SetActive(false);
    EXPECT_EQ(ui.Raycast(centre), nullptr) << "an inactive object takes no hits";
}

TEST(UIText, WrapsInsideItsRectangleAndAlignsToItsEdges) {
    if (!Font::Get(FontFace::Regular).Loaded()) GTEST_SKIP() << "the DejaVu fonts are not installed";
    World world;
    Application::SetScreenSize(540, 960);
    SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
    UITextLabel& label = UIBuild::Label(canvas, "Body", Place::Center({200.f, 300.f}),
                                        "Watch a short video to get a key for free", 28.f, FontFace::Regular);
    testsupport::StepFrames(world, 1);
    label.ForceLayout();
    // Height of the text while unwrapped, used as the yardstick for counting lines after wrapping.
    const float oneLine = label.TextBounds().height;
    label.wrap = true;
    label.alignment = UITextLabel::HAlign::Right;
    label.verticalAlignment = UITextLabel::VAlign::Top;
    label.ForceLayout();
    const UIRect b = label.TextBounds();
    const UIRect r = label.Owner().GetComponent<RectTransform>()->Rect();
    EXPECT_GT(b.height, 2.5f * oneLine) << "at least three lines";
    EXPECT_LE(b.width, r.width + 0.5f);
    EXPECT_NEAR(b.x + b.width, r.x + r.width, 4.f) << "right-aligned";
    // With y pointing up, the top edge is y plus height. The tolerance allows for space between
    // the glyphs and the top of their line.
    EXPECT_NEAR(b.y + b.height, r.y + r.height, 12.f) << "from the top";
    // The sentence has 41 characters, 9 of them blanks. Indices passed to SetCharacterColor have
    // to stay below this count.
    EXPECT_EQ(label.CharacterCount(), 32u) << "blanks take no quad";

    // Colours per character hold until the text changes.
    label.SetCharacterColor(0, PackColor({1.f, 0.f, 0.f, 1.f}));
    // Changes the wrapping width but not the text, so the red first letter must survive the new
    // layout.
    label.Owner().GetComponent<RectTransform>()->SetSizeDelta({260.f, 300.f});
    label.ForceLayout();
    EXPECT_EQ(label.CharacterColor(0), PackColor({1.f, 0.f, 0.f, 1.f}));
    // New text discards the colours set per character, and the first letter falls back to the
    // label's own colour.
    label.SetText("Free");
    label.ForceLayout();
    EXPECT_EQ(label.CharacterColor(0), PackColor(label.color));
}

TEST(UIImageGeometry, NineSliceKeepsCornersAndRadialFillCoversItsShare) {
    World world;
    Application::SetScreenSize(540, 960);
    SceneObject& canvas = UIBuild::Canvas(world, "Canvas");
    UIImage& panel = UIBuild::Image(canvas, "Panel", Place::Center({300.f, 100.f}), "panel");
    panel.type = UIImage::Type::Sliced;
    panel.sliceScale = 0.5f;  // 28-texel borders become 14 units
    testsupport::StepFrames(world, 1);
    UIGeometry g;
    UISystem::Of(world).BuildGeometry(g);
    // Nine patches with four vertices each; neighbouring patches do not share any.
    ASSERT_EQ(g.vertices.size(), 9u * 4u);
    // Vertices 0 and 2 are opposite corners of the first patch, so their x distance is the width
    // of the border.
    EXPECT_NEAR(g.vertices[2].position.x - g.vertices[0].position.x, 14.f, 0.01f) << "corner width";
    EXPECT_EQ(g.batches.size(), 1u);

    panel.type = UIImage::Type::Simple;
    panel.sprite.clear();
    panel.fillMethod = UIImage::Fill::Radial;
    // Rebuilds the geometry and returns the covered share of the 300 x 100 rectangle as the sum of
    // triangle areas. The absolute value makes winding irrelevant. The same buffer is used again
    // each time, so a build has to replace its contents, or the areas would pile up.
    auto area = [&] {
        UISystem::Of(world).BuildGeometry(g);
        float a = 0.f;
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            const Vec2 p0 = g.vertices[g.indices[i]].position, p1 = g.vertices[g.indices[i + 1]].position,
                       p2 = g.vertices[g.indices[i + 2]].position;
            a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
        }
        return a / (300.f * 100.f);
    };
    for (float f : {0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
        SCOPED_TRACE(f);
        panel.SetFillAmount(f);
        // By angle, not by area: a quarter turn from the top covers a quarter
        // of the rectangle only where the rectangle is symmetric about it.
        if (f == 0.25f || f == 0.5f || f == 1.f) {
            EXPECT_NEAR(area(), f, 0.01f);
        } else {
            // A fill of 0.1 is a 36 degree wedge from the top. With a half height of 50 it reaches
            // about 36 units sideways and covers roughly 3% of the rectangle, not 10%, so only a
            // positive area is asked for.
            EXPECT_GT(area(), 0.f);
        }
    }
    // An empty fill must leave no visible sliver behind.
    panel.SetFillAmount(0.f);
    EXPECT_NEAR(area(), 0.f, 1e-6f);
}

}  // namespace
