#pragma once
// The advertising mediation package as the game sees it. This stand-in
// serves the game's own full-screen "sponsor" cards instead of adverts: a
// presenter (drawn by the game with its interface layer) shows them, and
// this layer decides availability, reports results and moves every
// completion callback onto the main thread, where the World's frame runs
// them (a real package calls back from its own threads).
//
// What it serves is set at start-up: Fill (a card is always ready), NoFill
// (none ever is) or Fail (one is reported ready but fails to show).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class World;

namespace Advertising {

enum class Mode { Fill, NoFill, Fail };
enum class Format { Interstitial, Rewarded };

// "fill", "nofill" or "fail"; false for anything else.
bool ParseMode(std::string_view text, Mode& out);
const char* ModeName(Mode mode);

// Start-up: the mode and the app key; the main-thread queue is drained by
// `world`'s frame from now on.
void Initialize(World& world, std::string_view appKey, Mode mode = Mode::Fill);
bool IsInitialized();
Mode CurrentMode();
// Back to the state before Initialize (tests).
void Shutdown();

// Consent as the splash asked for it; a child-directed player gets no
// personalised cards.
void SetUserConsent(bool consent);
void SetChildDirected(bool childDirected);
bool HasUserConsent();
bool IsChildDirected();
// Whether the player's region asks for consent before anything is shown.
bool IsConsentRegion();

// The region check: whether the player is in the European Economic Area.
// The stand-in answers from the region it was given at start-up (--region),
// at once, before the call returns; Unknown until a region was given.
enum class RegionAnswer { Unknown, InEEA, NotInEEA };
void SetRegion(RegionAnswer region);
void CheckRegion(const std::function<void(RegionAnswer)>& answer);

// The consent is kept in the settings store across launches: true once the
// splash's question was answered at this or an earlier launch. Initialize
// restores the answer's flags.
bool WasConsentGiven();
// Stores the flags as given now and remembers that the question was answered.
void RememberConsent();

bool IsInterstitialAvailable();
bool IsRewardedVideoAvailable();

// The presenter draws a card and calls `finished` when it is done: for an
// interstitial when closed (the flag is true), for a rewarded card with
// true when it ran to its end and false when it was skipped.
using Presenter = std::function<void(Format, std::function<void(bool)> finished)>;
void SetPresenter(Presenter presenter);
bool IsShowing();

// Shows an interstitial; `onClosed` runs on the main thread when it closes
// (never when it failed to show).
void ShowInterstitial(std::function<void()> onClosed);
// Shows a rewarded card; `onComplete(completed, advertiser)` runs on the
// main thread: completed false when it was skipped, failed or unavailable.
void ShowRewardedVideo(std::function<void(bool, const std::string&)> onComplete);

// The advertiser name completion callbacks are given.
inline constexpr const char* kAdvertiser = "Pibbet sponsor";

// Runs `fn` on the main thread at the next frame; callable from any thread.
void RunOnMainThread(std::function<void()> fn);
// Runs what is queued (the World's frame calls this).
void DrainMainThreadQueue();
// A routine that belongs to the package, not to a scene: it survives scene
// loads and runs until it ends.
void StartRoutine(Routine routine);

}  // namespace Advertising
}  // namespace engine
