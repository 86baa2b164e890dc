// The sponsor card as a player sees it, in portrait and on a TV: dressed as
// the game's own screens (a teal badge on the panel's edge, a picture of the
// game's sky with the thing on offer, an outlined title, a counter pill),
// and a close control that is always clear: a ring counting down where the
// close button will come, then the button itself, inside the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/ScreenShare.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Advertising.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/RunFixture.h"
#include "screens/SponsorCard.h"
#include "support/DeviceShape.h"

using namespace Tarnwick;

namespace {

using Shape = testsupport::Screen;

// Takes its parameter through WithParamInterface because RunFixture already brings the gtest base
// class, which TestWithParam would add a second time. Shoot fills `pixels`, Part and RectOf find
// where a piece of the card lies, and Share measures colours there.
class SponsorCardRender : public testsupport::RunFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The shape comes first, then the world, then a renderer of the same size, so that screen
    // units and pixels match one to one. Advertising comes last, as it needs the world and is of
    // no use once the test is skipped.
    void SetUp() override {
        m_Shape.emplace(GetParam());
        RunFixture::SetUp();
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(GetParam().width, GetParam().height);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
        engine::Advertising::Initialize(world, "", engine::Advertising::Mode::Fill);
    }
    // The renderer is released before the world goes, and the shape outlasts both.
    void TearDown() override {
        gpu.reset();
        RunFixture::TearDown();
        m_Shape.reset();
    }

    // Draws the world as it stands, without stepping it. Share keeps measuring this picture until
    // the next call, so shoot again after any change to the card.
    void Shoot(const std::string& name) {
        gpu->Render(world);
        gpu->ReadPixels(pixels);
        if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) {
            gpu->Save(std::string(dir) + "/sponsor-" + GetParam().name + "-" + name + ".png");
        }
    }
    // Has to return a reference, so a missing part is reported and the card's own object stands in
    // for it: the test goes on with a failure instead of following a null pointer.
    // SponsorCard::Get must be set.
    engine::SceneObject& Part(const char* path) {
        engine::SceneObject* found = SponsorCard::Get->Owner().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found ? *found : SponsorCard::Get->Owner();
    }
    static engine::UIRect RectOf(engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); }
    // Share of the pixels of a screen rectangle (origin bottom left) that pass `test`.
    template <class Test>
    float Share(const engine::UIRect& r, Test test) const {
        return testsupport::ShareOfScreenRect(pixels, gpu->Width(), gpu->Height(), r, test);
    }
    // Inside the frame, and on a TV inside the 5 % margin a set may crop.
    void ExpectInFrame(const engine::UIRect& r, const char* what) const {
        // On the 1280x720 TV the margin is 64 pixels at the sides and 36 above and below. The half
        // pixel in the checks allows for rounding in the layout.
        const float m = GetParam().tv ? 0.05f : 0.f;
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        EXPECT_GE(r.x, m * w - 0.5f) << what;
        EXPECT_GE(r.y, m * h - 0.5f) << what;
        EXPECT_LE(r.x + r.width, (1.f - m) * w + 0.5f) << what;
        EXPECT_LE(r.y + r.height, (1.f - m) * h + 0.5f) << what;
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    std::vector<unsigned char> pixels;
    std::optional<testsupport::DeviceShape> m_Shape;
};

const auto White = [](unsigned r, unsigned g, unsigned b) { return r > 215 && g > 215 && b > 215; };
const auto Outline = [](unsigned r, unsigned g, unsigned b) { return r < 40 && g < 45 && b < 80; };
const auto Teal = [](unsigned r, unsigned g, unsigned b) { return g > 150 && b > 140 && r < 120; };
// Asking for blue well above red keeps out white and pale greys: (170, 200, 205) is bright enough
// but fails, as 205 is not over 210.
const auto Sky = [](unsigned r, unsigned g, unsigned b) { return b > 180 && g > 110 && r < 190 && b > r + 40; };
// Overlaps with Orange: (230, 165, 60) passes both, so the two shares must not be added up.
const auto Gold = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 150 && b < 110; };
const auto Orange = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 90 && g < 180 && b < 80; };
// Compares sums rather than differences because the channels are unsigned: b - r would wrap to a
// huge number where red is the larger.
const auto Navy = [](unsigned r, unsigned g, unsigned b) { return b > r + 20 && b > g + 10 && r < 90; };

TEST_P(SponsorCardRender, TheCardWearsTheGamesFinishAndItsCloseIsAlwaysClear) {
    // The rewarded card: coins on offer, a skip button from the start.
    bool rewarded = false, done = false;
    // The callback writes to locals of this test, and `done` shows that it ran: without it,
    // `rewarded` staying false would prove nothing.
    engine::Advertising::ShowRewardedVideo([&](bool completed, const std::string&) {
        rewarded = completed;
        done = true;
    });
    // Fatal, since Part follows SponsorCard::Get.
    ASSERT_TRUE(SponsorCard::Get && SponsorCard::Get->IsUp());
    StepSeconds(0.6f);  // past the view's fade in
    Shoot("rewarded");
    const engine::UIRect card = RectOf(Part("Card"));
    ExpectInFrame(card, "the card");
    EXPECT_GT(Share(RectOf(Part("Card/Tag")), Teal), 0.45f) << "a teal badge, not a line of teal text";
    // y points up, so y + height is a top edge: the badge has to reach above the top of the card.
    EXPECT_GT(RectOf(Part("Card/Tag")).y + RectOf(Part("Card/Tag")).height, card.y + card.height)
        << "the badge sits on the panel's edge";
    EXPECT_GT(Share(RectOf(Part("Card/Picture")), Sky), 0.3f) << "a picture of the game's sky";
    EXPECT_GT(Share(RectOf(Part("Card/Picture/Art")), Gold), 0.25f) << "the coins on offer";
    // The letters fill little of their rectangle, so the bounds for text are a few per cent, far
    // below those for filled shapes such as the badge.
    const engine::UIRect title = RectOf(Part("Card/Title"));
    EXPECT_GT(Share(title, White), 0.06f);
    EXPECT_GT(Share(title, Outline), 0.03f) << "the title's dark outline, as on every screen title";
    EXPECT_GT(Share(RectOf(Part("Card/CountdownPill")), Gold), 0.03f) << "the countdown in its pill";
    engine::SceneObject& close = Part("Card/CloseButton");
    EXPECT_TRUE(close.ActiveInHierarchy()) << "a rewarded card can be skipped at once";
    EXPECT_FALSE(Part("Card/CloseTimer").ActiveInHierarchy());
    const engine::UIRect closeAt = RectOf(close);
    ExpectInFrame(closeAt, "the close button");
    // The button's lower edge must be at or above the picture's upper edge.
    EXPECT_GE(closeAt.y, RectOf(Part("Card/Picture")).y + RectOf(Part("Card/Picture")).height)
        << "nothing of the picture lies under the close button";
    EXPECT_GE(closeAt.width, 72.f);
    EXPECT_GT(Share(closeAt, Navy), 0.3f);
    EXPECT_GT(Share(closeAt, White), 0.05f) << "the cross";
    SponsorCard::Get->Close();
    // Frames for the close to take effect and the callback to arrive before it is checked.
    Step(2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(rewarded) << "skipped";

    // The interstitial: the shop on offer, its close locked for three seconds
    // behind a ring that empties in the button's place.
    bool closed = false;
    engine::Advertising::ShowInterstitial([&] { closed = true; });
    ASSERT_TRUE(SponsorCard::Get->IsUp());
    // About 2.4 of the three locked seconds are left at this point, so the ring still has a good
    // part to show.
    StepSeconds(0.6f);
    Shoot("interstitial");
    EXPECT_GT(Share(RectOf(Part("Card/Picture/Art")), White), 0.2f) << "the shop's bag";
    EXPECT_FALSE(Part("Card/CloseButton").ActiveInHierarchy());
    EXPECT_FALSE(Part("Card/ContinueButton").ActiveInHierarchy());
    engine::SceneObject& lock = Part("Card/CloseTimer");
    // Both parts of the lock are measured by colour next, which means nothing if it is hidden.
    ASSERT_TRUE(lock.ActiveInHierarchy());
    EXPECT_GT(Share(RectOf(lock), Orange), 0.08f) << "the ring still has its time";
    EXPECT_GT(Share(RectOf(lock), White), 0.01f) << "the seconds left";
    ExpectInFrame(RectOf(lock), "the close timer");
    // 0.6 + 2.6 = 3.2 seconds since the card was shown, just past the lock. Shortening either wait
    // by more than 0.2 seconds would look at the card too early.
    StepSeconds(2.6f);
    Shoot("interstitial-open");
    EXPECT_FALSE(Part("Card/CloseTimer").ActiveInHierarchy());
    ASSERT_TRUE(Part("Card/CloseButton").ActiveInHierarchy());
    EXPECT_GT(Share(RectOf(Part("Card/CloseButton")), White), 0.05f);
    EXPECT_FALSE(Part("Card/CountdownPill").ActiveInHierarchy()) << "no empty pill once it may close";
    engine::SceneObject& carryOn = Part("Card/ContinueButton");
    ASSERT_TRUE(carryOn.ActiveInHierarchy()) << "the main action takes the countdown's place";
    EXPECT_GT(Share(RectOf(carryOn), Orange), 0.4f);
    ExpectInFrame(RectOf(carryOn), "the continue button");
    // Checked on the TV alone, where a remote moves the selection.
    if (GetParam().tv) {
        EXPECT_EQ(engine::EventSystem::current->CurrentSelected(), &carryOn) << "the remote is on the main action";
    }
    // The callback must arrive after the card is closed, not merely once the lock has run out, so
    // it is checked at the very end.
    SponsorCard::Get->Close();
    Step(2);
    EXPECT_TRUE(closed);
}

// Both sizes also size the renderer, so the pixel bounds above hold for a tall and a wide picture
// alike.
INSTANTIATE_TEST_SUITE_P(Shapes, SponsorCardRender,
                         ::testing::Values(Shape{"Portrait", 540, 960, false}, Shape{"Tv", 1280, 720, true}),
                         testsupport::ScreenName);

}  // namespace
