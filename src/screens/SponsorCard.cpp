/*
 * Builds one full-screen sponsor card and runs it each time the advertising service asks for one.
 * Install creates the interface hidden and registers the presenter, which forwards each request to
 * Present. Present stores the callback, stops game time and shows the view; OnUpdate counts in
 * unscaled time; Finish hides the view, restores the time scale and reports the result. The stored
 * callback doubles as the state: the card counts as up while m_Finished is set. Close and the back
 * key share one path, which applies the rules of the format on show.
 */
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
    // A second call for the same world returns the card already there; another world gets its own,
    // and Get moves to it.
    if (SponsorCard* existing = Get.Get(); existing && &existing->GetWorld() == &world) return *existing;
    UIView& v = UIKit::View(world, "SponsorView", kCardSortOrder);
    world.MakePersistent(v.Owner());
    engine::SceneObject& root = v.Owner();
    // The backdrop takes every pointer, so nothing under the card is pressed.
    engine::UIImage& backdrop = engine::UIBuild::Image(root, "Backdrop", Place::Fill(), {}, Vec4(0.03f, 0.04f, 0.1f, 0.94f));
    backdrop.raycastTarget = true;
    // Dressed as the game's own screens are: a navy panel with a badge on
    // its edge, a picture in a box, an outlined title and a counter pill.
    engine::UIImage& card = UIKit::Panel(root, "Card", Place::Center({460.f, 600.f}));
    engine::SceneObject& c = card.Owner();
    engine::UIImage& tag = UIKit::Panel(c, "Tag", Place::At({0.5f, 1.f}, {0.f, 20.f}, {176.f, 44.f}), UIKit::Palette::Teal);
    tag.raycastTarget = false;
    engine::UIBuild::Label(tag.Owner(), "Label", Place::Fill(), "SPONSOR", UIKit::kSmall, engine::FontFace::Bold,
                           UIKit::Palette::NavyEdge);

    // The picture: the game's sky with a gold burst behind the thing on offer.
    engine::SceneObject& picture = engine::UIBuild::Rect(c, "Picture", Place::At({0.5f, 1.f}, {0.f, -100.f}, {400.f, 200.f}));
    UIKit::Panel(picture, "Sky", Place::Fill(), Vec4(0.29f, 0.56f, 0.89f, 1.f)).raycastTarget = false;
    UIKit::Panel(picture, "Haze", Place::At({0.5f, 0.f}, {0.f, 0.f}, {400.f, 80.f}), Vec4(0.62f, 0.8f, 0.97f, 0.55f))
        .raycastTarget = false;
    engine::SceneObject& burst = engine::UIBuild::Rect(picture, "Burst", Place::Center({0.f, 0.f}));
    // Twelve rays 30 degrees apart go all the way round. Even ones are long (96) and lighter, odd
    // ones short (72), so ray 3 is a short one at 90 degrees.
    for (int i = 0; i < 12; ++i) {
        const bool longRay = i % 2 == 0;
        engine::SceneObject& ray = engine::UIBuild::Rect(
            burst, "Ray", Place{Vec2(0.5f), Vec2(0.5f), {0.5f, 0.f}, Vec2(0.f), {longRay ? 44.f : 30.f, longRay ? 96.f : 72.f}});
        engine::UIBuild::Image(ray, "Beam", Place::Fill(), "ray",
                               longRay ? Vec4(1.f, 0.88f, 0.34f, 0.92f) : Vec4(1.f, 0.7f, 0.22f, 0.85f))
            .raycastTarget = false;
        ray.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.f, 0.f, 30.f * static_cast<float>(i))));
    }
    UIKit::Icon(picture, "Shade", Place::At({0.5f, 0.5f}, {0.f, -6.f}, {124.f, 124.f}), "circle", Vec4(0.f, 0.f, 0.f, 0.22f));
    engine::UIImage& art = UIKit::Icon(picture, "Art", Place::Center({116.f, 116.f}), "coin", UIKit::Palette::Gold);

    engine::UITextLabel& t = UIKit::Title(c, "Title", Place::At({0.5f, 1.f}, {0.f, -314.f}, {420.f, 70.f}), "Pibbet Gold", 50.f);
    engine::UITextLabel& b = engine::UIBuild::Label(c, "Body", Place::At({0.5f, 1.f}, {0.f, -390.f}, {400.f, 80.f}),
                                                    "Run further, grab more coins,\nbeat your best!", UIKit::kBody,
                                                    engine::FontFace::Regular, Vec4(0.8f, 0.84f, 0.95f, 1.f));
    engine::UIImage& pill = UIKit::Panel(c, "CountdownPill", Place::At({0.5f, 0.f}, {0.f, 32.f}, {300.f, 60.f}),
                                         Vec4(0.06f, 0.08f, 0.18f, 0.8f));
    pill.raycastTarget = false;
    engine::UITextLabel& n = engine::UIBuild::Label(pill.Owner(), "Countdown", Place::Fill(), "", UIKit::kBody,
                                                    engine::FontFace::Bold, UIKit::Palette::Gold);

    // Where the close button comes, a ring empties until it may be pressed.
    engine::SceneObject& lock = engine::UIBuild::Rect(c, "CloseTimer", Place::At({1.f, 1.f}, {-14.f, -14.f}, {76.f, 76.f}));
    UIKit::Icon(lock, "Disc", Place::Fill(), "circle", UIKit::Palette::NavyEdge);
    UIKit::Icon(lock, "Track", Place::Fill(), "ring", Vec4(1.f, 1.f, 1.f, 0.18f));
    engine::UIImage& lockFill = UIKit::Icon(lock, "Fill", Place::Fill(), "ring", UIKit::Palette::Orange);
    lockFill.fillMethod = engine::UIImage::Fill::Radial;
    engine::UITextLabel& lockCount =
        engine::UIBuild::Label(lock, "Seconds", Place::Fill(), "", UIKit::kBody, engine::FontFace::Bold);
    UIButton& close = UIKit::IconButton(c, "CloseButton", Place::At({1.f, 1.f}, {-14.f, -14.f}, {76.f, 76.f}), "close");
    // Once an interstitial may close, the countdown gives way to the card's
    // main action, as the game's other screens end in one.
    UIButton& carryOn = UIKit::Button(c, "ContinueButton", Place::At({0.5f, 0.f}, {0.f, 28.f}, {300.f, 84.f}), "CONTINUE");
    carryOn.Owner().SetActive(false);

    SponsorCard& s = root.AddComponent<SponsorCard>();
    s.view = v;
    s.title = t;
    s.body = b;
    s.countdown = n;
    s.closeButton = close;
    s.picture = art;
    s.countdownPill = pill.Owner();
    s.closeTimer = lock;
    s.closeTimerFill = lockFill;
    s.closeTimerSeconds = lockCount;
    // The click looks the card up through Get when it happens, so it does nothing once the card
    // has been destroyed.
    close.BindClick([] {
        if (SponsorCard* card = Get.Get()) card->Close();
    });
    s.continueButton = carryOn;
    carryOn.BindClick([] {
        if (SponsorCard* card = Get.Get()) card->Close();
    });
    v.StartAction = OnStart::DoNothing;
    v.HideImmediately();
    // While a card is up nothing under it is selected or reached by arrows,
    // so Enter cannot press the screen it covers.
    s.m_Modal = root.AddComponent<engine::ModalScope>();
    s.m_Modal->firstSelected = close.Owner();
    // Get is set before the presenter is registered, because the presenter finds the card through
    // it. With no card left it answers false at once, so whoever asked is not kept waiting.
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
    // The binding is forgotten along with the subscription. Otherwise BindCancel would find the
    // same event system after the card is enabled again and return without subscribing.
    m_BoundTo.Reset();
}

// The card outlives scenes, their event systems do not: the back key is
// heard from whichever one is in use now.
void SponsorCard::BindCancel() {
    engine::EventSystem* es = engine::EventSystem::current.Get();
    // Called every frame while the card is up, so it does nothing when already bound to the
    // current event system.
    if (!es || es == m_BoundTo.Get()) return;
    m_Cancel = es->OnCancel.Subscribe([this] {
        // The subscription also lives while the card is hidden, when the back key belongs to other
        // screens.
        if (IsUp()) Close();
    });
    m_BoundTo = es;
}

void SponsorCard::OnDestroy() {
    // If another card has replaced this one, Get and the presenter belong to that card and are
    // left alone.
    if (Get.Get() == this) {
        Get.Reset();
        engine::Advertising::SetPresenter({});
    }
    // A card destroyed while up still answers, with false. The member is emptied before the call,
    // so code reached from the callback no longer sees this card as up.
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
    // The numbers shown are 1 or more, so -1 makes the first update write its text even if the
    // last showing ended on the same number.
    m_ShownSeconds = -1;
    // Saved before time is stopped, so Finish can restore whatever scale was in force: a game
    // already paused at 0 stays paused.
    m_TimeScaleBefore = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.f);
    const bool rewarded = format == engine::Advertising::Format::Rewarded;
    if (title) title->SetText(rewarded ? "Pibbet Gold" : "Pibbet Plus");
    if (body) {
        body->SetText(rewarded ? "Watch to the end\nfor your reward!" : "New skins and boosts\nin the shop!");
    }
    if (picture) {
        // The reward is coins; the other card shows off the shop.
        picture->sprite = rewarded ? "coin" : "shop";
        picture->color = rewarded ? UIKit::Palette::Gold : UIKit::Palette::White;
    }
    // The objects are reused, so each showing undoes the last one. An interstitial that reached
    // its closing time left the pill and ring hidden, the continue button on and the first
    // selection pointing at it.
    if (countdownPill) countdownPill->SetActive(true);
    if (closeTimer) closeTimer->SetActive(!rewarded);
    if (continueButton) continueButton->Owner().SetActive(false);
    if (m_Modal && closeButton) m_Modal->firstSelected = closeButton->Owner();
    if (view && closeButton) view->SetSelectedObject = closeButton->Owner();
    BindCancel();
    // A rewarded card may be skipped from the start. An interstitial keeps the button off, and
    // OnUpdate reads that as not yet unlocked.
    if (closeButton) closeButton->Owner().SetActive(rewarded);
    if (view) {
        view->Owner().SetActive(true);
        view->Show(true);
    }
    // Run once now, so the countdown is filled in before the card's first regular update.
    OnUpdate();
}

void SponsorCard::OnUpdate() {
    if (!IsUp()) return;
    BindCancel();
    // Present has set the time scale to 0, so scaled time would never advance the countdown.
    m_Elapsed += GetWorld().GetTime().unscaledDeltaTime;
    if (m_Format == engine::Advertising::Format::Rewarded) {
        const float left = kRewardedLength - m_Elapsed;
        if (left <= 0.f) {
            // A rewarded card completes by itself. Finish ends the showing and runs the callback,
            // so nothing more of this update may follow.
            Finish(true);
            return;
        }
        // Rounded up: 4.2 seconds left shows 5, and 0.3 shows 1. Zero is never shown, as that case
        // has already finished.
        const int seconds = static_cast<int>(std::ceil(left));
        if (countdown && seconds != m_ShownSeconds) countdown->SetText("Reward in " + std::to_string(seconds));
        m_ShownSeconds = seconds;
    } else {
        const float left = kInterstitialCloseAfter - m_Elapsed;
        if (left > 0.f) {
            const int seconds = static_cast<int>(std::ceil(left));
            if (seconds != m_ShownSeconds) {
                m_ShownSeconds = seconds;
                if (countdown) countdown->SetText("Close in " + std::to_string(seconds));
                if (closeTimerSeconds) closeTimerSeconds->SetText(std::to_string(seconds));
            }
            // Set every frame so the ring shrinks smoothly while the text changes once a second:
            // with 1.5 of the 3 seconds left it is half full.
            if (closeTimerFill) closeTimerFill->SetFillAmount(left / kInterstitialCloseAfter);
        } else if (closeButton && !closeButton->Owner().ActiveSelf()) {
            // Runs once in a showing, because activating the close button below makes the
            // condition false from then on.
            if (countdown) countdown->SetText("");
            if (countdownPill) countdownPill->SetActive(false);
            if (closeTimer) closeTimer->SetActive(false);
            closeButton->Owner().SetActive(true);
            if (continueButton) {
                continueButton->Owner().SetActive(true);
                // A remote lands on the main action, not the small cross.
                if (m_Modal) m_Modal->firstSelected = continueButton->Owner();
                if (view) view->SetSelectedObject = continueButton->Owner();
                // The view has been on screen since Present, so the selection is also moved
                // directly in the event system.
                if (engine::EventSystem* es = engine::EventSystem::current.Get()) {
                    es->SetSelectedGameObject(&continueButton->Owner());
                }
            }
        }
    }
}

void SponsorCard::Close() {
    if (!IsUp()) return;
    if (m_Format == engine::Advertising::Format::Interstitial) {
        // The back key gets here even while the close button is hidden, so the wait is checked
        // again: at 2 seconds nothing happens, at 3.2 the card finishes as completed.
        if (m_Elapsed < kInterstitialCloseAfter) return;
        Finish(true);
    } else {
        Finish(false);  // skipped
    }
}

void SponsorCard::Finish(bool completed) {
    // The callback runs last, after the member is emptied, the view hidden and the time scale
    // restored. It may therefore ask for another card at once: that Present saves the restored
    // scale, not 0, and its new callback is not wiped by this call.
    auto done = std::move(m_Finished);
    m_Finished = {};
    if (view) view->HideImmediately();
    engine::Time::SetTimeScale(m_TimeScaleBefore);
    if (done) done(completed);
}

}  // namespace Tarnwick
