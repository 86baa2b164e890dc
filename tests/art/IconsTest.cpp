// The interface's pictures tell things apart: every power-up, the shops and
// closing each have a picture of their own, and the menu's shop buttons do
// not borrow a power-up's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CarryItems.h"
#include "persistence/ItemTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIImage.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

// The inked texels of a sprite (inside its outline), row by row.
std::vector<bool> Ink(const std::string& name) {
    engine::UIAtlas& atlas = engine::UIAtlas::Get();
    const engine::AtlasRegion* r = atlas.FindSprite(name);
    EXPECT_NE(r, nullptr) << name;
    if (!r) return {};
    const std::vector<std::uint8_t>& pixels = atlas.Pixels();
    const int x0 = static_cast<int>(r->uvMin.x * static_cast<float>(atlas.Width()) + 0.5f);
    const int y0 = static_cast<int>(r->uvMin.y * static_cast<float>(atlas.Height()) + 0.5f);
    std::vector<bool> ink;
    for (int y = 0; y < r->height; ++y) {
        for (int x = 0; x < r->width; ++x) {
            ink.push_back(pixels[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(atlas.Width()) +
                                 static_cast<std::size_t>(x0 + x)] > 128);
        }
    }
    return ink;
}

// Share of the texels inked in either picture that are inked in only one.
float Difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    if (a.size() != b.size() || a.empty()) return 1.f;
    int differ = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    return either > 0 ? static_cast<float>(differ) / static_cast<float>(either) : 0.f;
}

std::string IconOf(engine::World& world, const char* button) {
    engine::SceneObject* icon = world.FindObject("UI")->Find(std::string("MainMenuView/") + button + "/Content/Icon");
    EXPECT_NE(icon, nullptr) << button;
    const engine::UIImage* image = icon ? icon->GetComponent<engine::UIImage>() : nullptr;
    return image ? image->sprite : std::string();
}

struct IconsTest : testsupport::RunFixture {};

TEST_F(IconsTest, EveryThingHasAPictureOfItsOwn) {
    std::vector<std::string> names = {"close", "shop", "skins", "video", "gear", "coin", "key"};
    for (ItemType t : {ItemType::Jet, ItemType::Sneaker, ItemType::MysteryBox, ItemType::Magnet, ItemType::X2_Multiple,
                       ItemType::HoverBoard}) {
        names.emplace_back(CarryItems::IconName(t));
    }
    std::vector<std::vector<bool>> inks;
    for (const std::string& n : names) inks.push_back(Ink(n));
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_GT(Difference(inks[i], inks[j]), 0.3f) << names[i] << " and " << names[j] << " look alike";
        }
    }
}

TEST_F(IconsTest, MenuButtonsDoNotBorrowAPowerUpsPicture) {
    const std::string shop = IconOf(world, "ShopButton"), skins = IconOf(world, "SkinsButton");
    ASSERT_FALSE(shop.empty());
    ASSERT_FALSE(skins.empty());
    EXPECT_NE(shop, skins);
    for (ItemType t : {ItemType::Jet, ItemType::Sneaker, ItemType::MysteryBox, ItemType::Magnet, ItemType::X2_Multiple,
                       ItemType::HoverBoard}) {
        EXPECT_NE(shop, CarryItems::IconName(t));
        EXPECT_NE(skins, CarryItems::IconName(t));
    }
}

// The double-coins picture is a coin with a mark on it, not a cross that
// reads as "close": the mark's holes are not the close button's strokes.
TEST_F(IconsTest, DoubleCoinsIsNotACross) {
    const std::vector<bool> x2 = Ink(std::string(CarryItems::IconName(ItemType::X2_Multiple)));
    const std::vector<bool> disc = Ink("circle");
    const std::vector<bool> cross = Ink("close");
    ASSERT_EQ(x2.size(), cross.size());
    // Holes: inside the coin's disc, not inked.
    int holes = 0, holesOnCross = 0;
    for (std::size_t i = 0; i < x2.size(); ++i) {
        if (!disc[i] || x2[i]) continue;
        ++holes;
        holesOnCross += cross[i] ? 1 : 0;
    }
    ASSERT_GT(holes, 100) << "the coin carries a mark";
    EXPECT_LT(static_cast<float>(holesOnCross) / static_cast<float>(holes), 0.5f);
}

// The reward's burst is light: many rays, each tapering to a point at the
// key, rather than a few bars of one width crossing it.
TEST_F(IconsTest, TheRewardBurstIsTaperedRays) {
    engine::SceneObject* burst = world.FindObject("UI")->Find("RewardView/Burst");
    ASSERT_NE(burst, nullptr);
    std::vector<engine::UIImage*> beams;
    burst->GetComponentsInChildren(beams, true);
    EXPECT_GE(beams.size(), 12u);
    for (const engine::UIImage* b : beams) EXPECT_EQ(b->sprite, "ray");
    const std::vector<bool> ray = Ink("ray");
    ASSERT_EQ(ray.size(), 96u * 96u);
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < 96; ++x) n += ray[static_cast<std::size_t>(y) * 96 + x] ? 1 : 0;
        return n;
    };
    EXPECT_LT(rowInk(10) * 4, rowInk(85)) << "narrow at its point, wide at its end";
}

}  // namespace
