#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGeometry.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITextLabel.h"
#include "preferences/AccessSettings.h"
#include "run/RunFixture.h"
#include "screens/DisplayScore.h"
#include "screens/LabelNumber.h"

namespace {

using Tarnwick::AccessValues;
using Tarnwick::DisplayScore;
using Tarnwick::LabelNumber;
namespace Access = Tarnwick::Access;

const engine::Vec4 kBlack(0.f, 0.f, 0.f, 1.f);
const engine::Vec4 kWhite(1.f);

// A glyph's outline.
struct Look {
    float outlineWidth = 0.f;
    engine::Vec4 outlineColor{0.f};
};

// The HUD's digit rows under high contrast, seen two ways: the glyph labels'
// looks, and the quads a frame actually draws inside each digit.
struct HighContrastHud : testsupport::RunFixture {
    void SetContrast(bool on) {
        AccessValues v = Access::Get();
        v.highContrastHud = on;
        Access::Set(v);
    }
    std::vector<DisplayScore*> Rows() {
        std::vector<DisplayScore*> rows;
        for (const char* path : {"Score", "CoinsRow/Coins"}) {
            engine::SceneObject* hud = world.FindObject("GameplayView");
            engine::SceneObject* row = hud ? hud->Find(path) : nullptr;
            DisplayScore* d = row ? row->GetComponent<DisplayScore>() : nullptr;
            EXPECT_NE(d, nullptr) << path;
            if (d) rows.push_back(d);
        }
        return rows;
    }
    // Per digit of a row, what the frame draws inside its rectangle: the
    // glyphs filled white and the quads outlined in opaque black.
    struct Drawn {
        int whiteFills = 0, blackOutlines = 0;
    };
    std::vector<Drawn> DrawnDigits(const DisplayScore& row) {
        engine::UIGeometry g;
        engine::UISystem::Of(world).BuildGeometry(g);
        std::vector<Drawn> drawn;
        for (const auto& digit : row.Digits) {
            const engine::UIRect r = digit->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
            Drawn d;
            for (std::size_t q = 0; q + 3 < g.vertices.size(); q += 4) {
                engine::Vec2 c(0.f);
                for (std::size_t k = 0; k < 4; ++k) c += g.vertices[q + k].position * 0.25f;
                if (c.x < r.x || c.y < r.y || c.x > r.x + r.width || c.y > r.y + r.height) continue;
                if (g.vertices[q].color == engine::PackColor(kWhite)) ++d.whiteFills;
                if (g.vertices[q].color == engine::PackColor(kBlack)) ++d.blackOutlines;
            }
            drawn.push_back(d);
        }
        return drawn;
    }
    // The glyphs a digit has switched on and opaque ("7"; several: "[07]").
    static std::string ShownGlyphs(const LabelNumber& digit) {
        std::string glyphs;
        for (std::size_t k = 0; k < 10; ++k) {
            const engine::UITextLabel& label = *digit.Digits[k];
            if (label.Owner().ActiveSelf() && label.CharacterCount() == 1 && (label.CharacterColor(0) >> 24) != 0)
                glyphs += static_cast<char>('0' + k);
        }
        return glyphs.size() == 1 ? glyphs : "[" + glyphs + "]";
    }
    // Every digit of every row shows exactly its own glyph, white, in the
    // high-contrast outline when `on`; `own` is the look of a glyph that never
    // had high contrast (the same for every glyph of a row).
    void ExpectRows(bool on, const std::vector<Look>* own = nullptr) {
        std::size_t rowIndex = 0;
        for (DisplayScore* row : Rows()) {
            SCOPED_TRACE(row->Owner().Name());
            ASSERT_GE(row->Digits.size(), static_cast<std::size_t>(row->MinDisplay));
            std::string shown;
            for (const auto& digit : row->Digits) shown += ShownGlyphs(*digit);
            EXPECT_EQ(shown, row->Shown());
            for (std::size_t i = 0; i < row->Digits.size(); ++i) {
                for (std::size_t k = 0; k < 10; ++k) {
                    const engine::UITextLabel& glyph = *row->Digits[i]->Digits[k];
                    SCOPED_TRACE("digit " + std::to_string(i) + " glyph " + std::to_string(k));
                    if (on) {
                        EXPECT_GE(glyph.outlineWidth, 4.f);
                        EXPECT_EQ(glyph.outlineColor, kBlack);
                    } else if (own) {
                        EXPECT_FLOAT_EQ(glyph.outlineWidth, (*own)[rowIndex].outlineWidth);
                        EXPECT_EQ(glyph.outlineColor, (*own)[rowIndex].outlineColor);
                    }
                    if (static_cast<int>(k) == row->Digits[i]->Shown()) {
                        EXPECT_EQ(glyph.CharacterColor(0), engine::PackColor(kWhite));
                    }
                }
                if (HasFailure()) return;  // one digit's worth of failures says enough
            }
            const std::vector<Drawn> drawn = DrawnDigits(*row);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                SCOPED_TRACE("drawn digit " + std::to_string(i));
                EXPECT_EQ(drawn[i].whiteFills, 1);
                EXPECT_EQ(drawn[i].blackOutlines, on ? 1 : 0);
            }
            ++rowIndex;
        }
    }
    // The HUD's other labels, switched-off ones too, in hierarchy order.
    struct LabelLook {
        float outlineWidth;
        engine::Vec4 outlineColor, color;
    };
    std::vector<LabelLook> PlainLabels() {
        std::vector<engine::UITextLabel*> labels;
        world.FindObject("GameplayView")->GetComponentsInChildren(labels, true);
        std::vector<LabelLook> looks;
        for (const engine::UITextLabel* l : labels) {
            if (!l->Owner().GetComponentInParent<DisplayScore>())
                looks.push_back({l->outlineWidth, l->outlineColor, l->color});
        }
        return looks;
    }
    void ExpectPlainLabels(bool on, const std::vector<LabelLook>& own) {
        const std::vector<LabelLook> now = PlainLabels();
        ASSERT_EQ(now.size(), own.size());
        ASSERT_GT(now.size(), 2u);  // the badges' counts and the development labels at least
        for (std::size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE("label " + std::to_string(i));
            EXPECT_FLOAT_EQ(now[i].outlineWidth, on ? std::max(own[i].outlineWidth, 4.f) : own[i].outlineWidth);
            EXPECT_EQ(now[i].outlineColor, on ? kBlack : own[i].outlineColor);
            EXPECT_EQ(now[i].color, on ? kWhite : own[i].color);
        }
    }
    // The look of a glyph fresh from each row's digit template.
    std::vector<Look> OwnLooks() {
        std::vector<Look> looks;
        for (DisplayScore* row : Rows()) {
            engine::SceneObject& fresh = world.Instantiate(row->digitTemplate, nullptr);
            const engine::UITextLabel& glyph = *fresh.GetComponent<LabelNumber>()->Digits[3];
            looks.push_back({glyph.outlineWidth, glyph.outlineColor});
            world.DestroyNow(fresh);
        }
        return looks;
    }
};

}  // namespace

// The setting is on before the run: chosen in the menu, or already saved when
// the game scene loads (a new launch, or the scene built again after a run).
// The digits the rows make when the HUD first shows, and the ones a long run
// adds later, take the look; turning it off gives them their own look back.
TEST_F(HighContrastHud, OnBeforeTheRunReachesEveryDigitTheRowsMake) {
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "saved when the scene loads" : "chosen in the menu");
        const std::vector<Look> own = OwnLooks();
        const std::vector<LabelLook> ownLabels = PlainLabels();
        SetContrast(true);
        if (reload) {
            world.LoadSceneNow("Game");
            Step(1);
        }
        StartRun();
        StepSeconds(2.f);
        ExpectRows(true);
        ExpectPlainLabels(true, ownLabels);
        // A sixth digit, made while high contrast is on.
        for (DisplayScore* row : Rows()) row->SetScore(123456);
        Step(1);
        ExpectRows(true);
        SetContrast(false);
        Step(1);
        ExpectRows(false, &own);
        ExpectPlainLabels(false, ownLabels);
        world.LoadSceneNow("Game");
        Step(1);
    }
}

// Toggled while the run goes on and the digits keep changing: every frame
// each digit draws exactly the glyph of its value, outlined as the setting says.
// Another setting changed meanwhile applies everything again, which must not
// take the high-contrast look for a label's own.
TEST_F(HighContrastHud, ToggledInARunEveryFrameDrawsOneGlyphPerDigit) {
    const std::vector<Look> own = OwnLooks();
    const std::vector<LabelLook> ownLabels = PlainLabels();
    StartRun();
    StepSeconds(2.f);
    ExpectRows(false, &own);
    for (const bool on : {true, false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        SetContrast(on);
        AccessValues v = Access::Get();
        v.masterVolume = v.masterVolume > 0.5f ? 0.4f : 0.8f;
        Access::Set(v);
        ExpectPlainLabels(on, ownLabels);
        for (int i = 0; i < 20; ++i) {
            Step(1);
            ExpectRows(on, &own);
            if (HasFailure()) return;
        }
        // A digit made in this state, then the other state over it.
        for (DisplayScore* row : Rows()) row->SetScore(row->Score() + (on ? 1000000 : 10000000));
        Step(1);
        ExpectRows(on, &own);
    }
}
