#pragma once
// The per-run statistics record: distance, distance score and per-run
// counters. One shared instance lives for the whole application; the runner
// clears it when it is created, so every run starts from zero.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tarnwick {

class GameStats {
public:
    using CoinsChangedIngame = std::function<void()>;

    float duration = 0.f;
    std::function<void()> OnCoinsChanged;  // raised whenever `coins` is set

private:
    int _coins = 0;
    int _coinsCoinMagnet = 0;
    int _score = 0;
    float _metersLastUsedForScore = 0.f;
    float _meterScore = 0.f;

public:
    float meters = 0.f;  // whole meters of the runner's position since the last origin shift
    float metersRunLeftTrack = 0.f, metersRunCenterTrack = 0.f, metersRunRightTrack = 0.f, metersFly = 0.f,
          metersRunGround = 0.f, metersRunTrain = 0.f, metersRunStation = 0.f;

private:
    int _grindedTrains = 0, _jumps = 0, _allCoinsInJetpack = 0, _jumpsOverTrains = 0, _rolls = 0,
        _rollsLeftTrack = 0, _rollsCenterTrack = 0, _rollsRightTrack = 0;

public:
    int trackChanges = 0;

private:
    int _dodgeBarrier = 0, _jumpBarrier = 0, _jumpHighBarrier = 0, _trainHit = 0, _movingTrainHit = 0,
        _guardHitScreen = 0, _barrierHit = 0;
    int _jetpackPickups = 0, _superSneakerPickups = 0, _letterPickups = 0, _coinMagnetsPickups = 0,
        _mysteryBoxPickups = 0, _doubleMultiplierPickups = 0, _usePowerups = 0;

public:
    CoinsChangedIngame OnChoinsChangedIngame;
    std::vector<std::pair<int, int>> coinsSummerized;

    static GameStats& Instance();
    static void Setup();
    static int CoinToScoreConversion(int coins) { return coins * 2; }

    void CalculateScore();
    void ResetScore();
    void Reset();

    // Write-only properties of the record.
    void coins(int value);
    void coinsCoinMagnet(int value) { _coinsCoinMagnet = value; }
    void metersLastUsedForScore(float value) { _metersLastUsedForScore = value; }
    void grindedTrains(int v) { _grindedTrains = v; }
    void jumps(int v) { _jumps = v; }
    void allCoinsInJetpack(int v) { _allCoinsInJetpack = v; }
    void jumpsOverTrains(int v) { _jumpsOverTrains = v; }
    void rolls(int v) { _rolls = v; }
    void rollsLeftTrack(int v) { _rollsLeftTrack = v; }
    void rollsCenterTrack(int v) { _rollsCenterTrack = v; }
    void rollsRightTrack(int v) { _rollsRightTrack = v; }
    void dodgeBarrier(int v) { _dodgeBarrier = v; }
    void jumpBarrier(int v) { _jumpBarrier = v; }
    void jumpHighBarrier(int v) { _jumpHighBarrier = v; }
    void trainHit(int v) { _trainHit = v; }
    void guardHitScreen(int v) { _guardHitScreen = v; }
    void barrierHit(int v) { _barrierHit = v; }
    void jetpackPickups(int v) { _jetpackPickups = v; }
    void superSneakerPickups(int v) { _superSneakerPickups = v; }
    void letterPickups(int v) { _letterPickups = v; }
    void coinMagnetsPickups(int v) { _coinMagnetsPickups = v; }
    void mysteryBoxPickups(int v) { _mysteryBoxPickups = v; }
    void doubleMultiplierPickups(int v) { _doubleMultiplierPickups = v; }
    void usePowerups(int v) { _usePowerups = v; }

    int score() const { return _score; }
    // Read access for diagnostics and the run summary.
    float MetersLastUsedForScore() const { return _metersLastUsedForScore; }
    float MeterScore() const { return _meterScore; }
    int Coins() const { return _coins; }

private:
    static std::unique_ptr<GameStats> instance;
};

}  // namespace Tarnwick
