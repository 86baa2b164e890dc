/*
 * Keeps the run's counters in one lazily created record and turns distance into score. The meters
 * are written from outside, and CalculateScore then adds what is new since its last call.
 */
#include "run/GameStats.h"

namespace Tarnwick {

std::unique_ptr<GameStats> GameStats::instance;

GameStats& GameStats::Instance() {
    if (!instance) instance = std::make_unique<GameStats>();
    return *instance;
}

// Destroys the record, so references and pointers from earlier Instance() calls must not be used
// afterwards.
void GameStats::Setup() { instance.reset(); }

void GameStats::CalculateScore() {
    // Only ground beyond the last mark counts: going from 12 to 15 meters adds 3, and falling back
    // to 10 adds nothing.
    if (_metersLastUsedForScore < meters) {
        _meterScore = meters - _metersLastUsedForScore;
        _metersLastUsedForScore = meters;
        _score += static_cast<int>(_meterScore);  // truncates toward zero
    }
}

void GameStats::ResetScore() {
    _meterScore = 0.f;
    _score = 0;
    _metersLastUsedForScore = 0.f;
}

void GameStats::coins(int value) {
    _coins = value;
    if (OnCoinsChanged) OnCoinsChanged();
}

void GameStats::Reset() {
    duration = 0.f;
    _meterScore = 0.f;
    _score = 0;
    _metersLastUsedForScore = 0.f;
    // Goes through the setter, so OnCoinsChanged fires here, before the fields below are cleared.
    coins(0);
    _coinsCoinMagnet = 0;
    meters = 0.f;
    metersRunLeftTrack = metersRunCenterTrack = metersRunRightTrack = metersFly = metersRunGround = metersRunTrain =
        metersRunStation = 0.f;
    _grindedTrains = _jumps = _allCoinsInJetpack = _jumpsOverTrains = _rolls = _rollsLeftTrack = _rollsCenterTrack =
        _rollsRightTrack = 0;
    trackChanges = 0;
    _dodgeBarrier = _jumpBarrier = _jumpHighBarrier = _trainHit = _movingTrainHit = _guardHitScreen = _barrierHit = 0;
    _jetpackPickups = _superSneakerPickups = _letterPickups = _coinMagnetsPickups = _mysteryBoxPickups =
        _doubleMultiplierPickups = _usePowerups = 0;
    coinsSummerized = {};
}

}  // namespace Tarnwick
