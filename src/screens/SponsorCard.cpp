#include "screens/SponsorCard.h"

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

using engine::Place;
using engine::Vec2;
using engine::Vec4;

engine::Ref<SponsorCard> SponsorCard::Get;

namespace {
// Above every screen and toast, below the scene fade.
constexpr int kCardSortOrder = 20000;
}  // namespace

SponsorCard& SponsorCard::Install(engine::World& world) {
    if (SponsorCard* existing = Get.Get(); existing && &existing->GetWorld() == &world) return *existing;
    UIView& v = UIKit::View(world, "SponsorView", kCardSortOrder);
    world.MakePersistent(v.Owner());
    engine::SceneObject& root = v.Owner();
    // The backdrop takes every pointer, so nothing under the card is pressed.
    engine::UIImage& backdrop = engine::UIBuild::Image(root, "Backdrop", Place::Fill(), {}, Vec4(0.03f, 0.04f, 0.1f, 0.94f));
    backdrop.raycastTarget = true;
    engine::UIImage& card = UIKit::Panel(root, "Card", Place::Center({460.f, 560.f}));
    engine::SceneObject& c = card.Owner();
    engine::UITextLabel& tag = engine::UIBuild::Label(c, "Tag", Place::At({0.5f, 1.f}, {0.f, -44.f}, {400.f, 30.f}),
                                                      "SPONSOR", UIKit::kSmall, engine::FontFace::Bold,
                                                      UIKit::Palette::Teal);
    (void)tag;
    UIKit::Icon(c, "Coin", Place::At({0.5f, 1.f}, {0.f, -96.f}, {120.f, 120.f}), "coin", UIKit::Palette::Gold);
    engine::UITextLabel& t = engine::UIBuild::Label(c, "Title", Place::At({0.5f, 1.f}, {0.f, -250.f}, {420.f, 60.f}),
                                                    "Pibbet Gold", 48.f);
    engine::UITextLabel& b = engine::UIBuild::Label(c, "Body", Place::At({0.5f, 1.f}, {0.f, -340.f}, {400.f, 90.f}),
                                                    "Run further, grab more coins,\nbeat your best!", UIKit::kBody,
                                                    engine::FontFace::Regular);
    engine::UITextLabel& n = engine::UIBuild::Label(c, "Countdown", Place::At({0.5f, 0.f}, {0.f, 70.f}, {400.f, 40.f}),
                                                    "", UIKit::kBody, engine::FontFace::Bold, UIKit::Palette::Gold);
    UIButton& close = UIKit::IconButton(c, "CloseButton", Place::At({1.f, 1.f}, {-14.f, -14.f}, {76.f, 76.f}), "close");

    SponsorCard& s = root.AddComponent<SponsorCard>();
    s.view = v;
    s.title = t;
    s.body = b;
    s.countdown = n;
    s.closeButton = close;
    close.BindClick([] {
        if (SponsorCard* card = Get.Get()) card->Close();
    });
    v.StartAction = OnStart::DoNothing;
    v.HideImmediately();
    // While a card is up nothing under it is selected or reached by arrows,
    // so Enter cannot press the screen it covers.
    root.AddComponent<engine::ModalScope>().firstSelected = close.Owner();
    Get = s;
    engine::Advertising::SetPresenter([](engine::Advertising::Format format, std::function<void(bool)> finished) {
        if (SponsorCard* card = Get.Get()) card->Present(format, std::move(finished));
        else if (finished) finished(false);
    });
    return s;
}

void SponsorCard::OnEnable() { BindCancel(); }

void SponsorCard::OnDisable() {
    m_Cancel.Reset();
    m_BoundTo.Reset();
}

// The card outlives scenes, their event systems do not: the back key is
// heard from whichever one is in use now.
void SponsorCard::BindCancel() {
    engine::EventSystem* es = engine::EventSystem::current.Get();
    if (!es || es == m_BoundTo.Get()) return;
    m_Cancel = es->OnCancel.Subscribe([this] {
        if (IsUp()) Close();
    });
    m_BoundTo = es;
}

void SponsorCard::OnDestroy() {
    if (Get.Get() == this) {
        Get.Reset();
        engine::Advertising::SetPresenter({});
    }
    if (m_Finished) {
        auto done = std::move(m_Finished);
        m_Finished = {};
        done(false);
    }
}

void SponsorCard::Present(engine::Advertising::Format format, std::function<void(bool)> finished) {
    m_Format = format;
    m_Finished = std::move(finished);
    m_Elapsed = 0.f;
    m_TimeScaleBefore = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.f);
    const bool rewarded = format == engine::Advertising::Format::Rewarded;
    if (title) title->SetText(rewarded ? "Pibbet Gold" : "Pibbet Plus");
    if (body) {
        body->SetText(rewarded ? "Watch to the end\nfor your reward!" : "New skins and boosts\nin the shop!");
    }
    BindCancel();
    if (closeButton) closeButton->Owner().SetActive(rewarded);
    if (view) {
        view->Owner().SetActive(true);
        view->Show(true);
    }
    OnUpdate();
}

void SponsorCard::OnUpdate() {
    if (!IsUp()) return;
    BindCancel();
    m_Elapsed += GetWorld().GetTime().unscaledDeltaTime;
    if (m_Format == engine::Advertising::Format::Rewarded) {
        const float left = kRewardedLength - m_Elapsed;
        if (left <= 0.f) {
            Finish(true);
            return;
        }
        if (countdown) countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
    } else {
        const float left = kInterstitialCloseAfter - m_Elapsed;
        if (left > 0.f) {
            if (countdown) countdown->SetText("Close in " + std::to_string(static_cast<int>(std::ceil(left))));
        } else {
            if (countdown) countdown->SetText("");
            if (closeButton && !closeButton->Owner().ActiveSelf()) closeButton->Owner().SetActive(true);
        }
    }
}

void SponsorCard::Close() {
    if (!IsUp()) return;
    if (m_Format == engine::Advertising::Format::Interstitial) {
        if (m_Elapsed < kInterstitialCloseAfter) return;
        Finish(true);
    } else {
        Finish(false);  // skipped
    }
}

void SponsorCard::Finish(bool completed) {
    auto done = std::move(m_Finished);
    m_Finished = {};
    if (view) view->HideImmediately();
    engine::Time::SetTimeScale(m_TimeScaleBefore);
    if (done) done(completed);
}

}  // namespace Tarnwick
