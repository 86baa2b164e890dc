#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MixFixture.h"
#include "app/Program.h"
#include "platform/audio/Synth.h"
#include "run/RunFixture.h"

namespace {

using Tarnwick::App::Options;

// Five minutes a player might play: a menu, a long run revived after every
// crash with power-ups on the way and a pause, then two runs let end, the
// first on a new best, the second short, each through the revive offer.
std::string FiveMinuteScript() {
    std::ostringstream s;
    s << R"([{"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"})";
    const char* commands[] = {"left", "right", "up", "down"};
    for (int i = 0; i < 130; ++i) {
        s << R"(, {"t": )" << 3.0 + i * 2.0 << R"(, "type": "command", "command": ")" << commands[i % 4] << "\"}";
    }
    // A revival takes 1.5 s to get going again; a request inside it is ignored.
    for (double t = 3.0; t < 266.0; t += 1.6) s << R"(, {"t": )" << t << R"(, "type": "revive"})";
    const std::pair<int, const char*> powerUps[] = {{20, "jet"},  {45, "magnet"},      {70, "sneaker"}, {95, "x2"},
                                                    {120, "hoverboard"}, {160, "jet"}, {200, "magnet"}, {240, "mystery"}};
    for (const auto& [t, kind] : powerUps) s << R"(, {"t": )" << t << R"(, "type": "powerup", "kind": ")" << kind << "\"}";
    s << R"(, {"t": 130, "type": "click", "target": "GameplayView/PauseButton"})";
    s << R"(, {"t": 131, "type": "click", "target": "PauseView/ResumeButton"})";
    for (double t = 268.0; t < 299.0; t += 1.0) {
        s << R"(, {"t": )" << t << R"(, "type": "click", "target": "SaveMeView/UseKeysButton"})";
        s << R"(, {"t": )" << t + 0.25 << R"(, "type": "click", "target": "SaveMeView/CloseButton"})";
        s << R"(, {"t": )" << t + 0.5 << R"(, "type": "click", "target": "GameOverView/RestartButton"})";
        s << R"(, {"t": )" << t + 0.75 << R"(, "type": "click", "target": "MainMenuView/PlayButton"})";
    }
    s << "]";
    return s.str();
}

std::vector<std::int16_t> ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    if (bytes.size() <= 44) return samples;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

struct Onset {
    double seconds;
    std::string clip;
    double from;  // where in its clip it started
};

std::vector<Onset> ReadOnsets(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    std::vector<Onset> onsets;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Onset o;
        double volume = 0.0;
        fields >> o.seconds >> o.clip >> volume >> o.from;
        onsets.push_back(o);
    }
    return onsets;
}

// RMS in dBFS of a mono track over [from, to) seconds.
double LevelDb(const std::vector<std::int16_t>& mono, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * mixtest::kRate);
    const auto b = std::min(mono.size(), static_cast<std::size_t>(std::max(0.0, to) * mixtest::kRate));
    if (b <= a) return -120.0;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(mono[i]) * mono[i];
    const double rms = std::sqrt(sum / static_cast<double>(b - a)) / 32768.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -120.0;
}

class RecordedRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!engine::MakeOpenAlLoopbackAudio(mixtest::kRate)) return;
        data = new std::filesystem::path(testsupport::FreshDataFolder());
        const auto script = *data / "five-minutes.json";
        std::ofstream(script) << FiveMinuteScript();
        const auto wav = *data / "run.wav";
        Options options;
        std::string error;
        ASSERT_EQ(Tarnwick::App::ParseOptions({"--headless", "--ads", "nofill", "--frames", "18000", "--seed", "7",
                                               "--script", script.string(), "--data-dir", data->string(),
                                               "--record-audio", wav.string()},
                                              options, error),
                  Tarnwick::App::ParseResult::Run)
            << error;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = Tarnwick::App::Run(options);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0);
        mix = new std::vector<std::int16_t>(ReadWav(wav));
        music = new std::vector<std::int16_t>(ReadWav(*data / "run.music.wav"));
        effects = new std::vector<std::int16_t>(ReadWav(*data / "run.effects.wav"));
        onsets = new std::vector<Onset>(ReadOnsets(*data / "run.onsets.tsv"));
        std::filesystem::remove_all(*data);
    }
    static void TearDownTestSuite() {
        delete mix;
        delete music;
        delete effects;
        delete onsets;
        delete data;
    }
    void SetUp() override {
        if (!mix) GTEST_SKIP() << "OpenAL loopback device unavailable";
    }

    static inline std::filesystem::path* data = nullptr;
    static inline std::vector<std::int16_t>* mix = nullptr;
    static inline std::vector<std::int16_t>* music = nullptr;
    static inline std::vector<std::int16_t>* effects = nullptr;
    static inline std::vector<Onset>* onsets = nullptr;
};

}  // namespace

TEST_F(RecordedRun, LastsFiveMinutesAndMeetsTheLoudnessTargetWithoutClipping) {
    ASSERT_NEAR(static_cast<double>(mix->size()) / 2.0 / mixtest::kRate, 300.0, 0.1);
    std::vector<float> stereo(mix->size());
    for (std::size_t i = 0; i < mix->size(); ++i) stereo[i] = static_cast<float>((*mix)[i]) / 32768.f;
    const mixtest::Loudness l = mixtest::Measure(stereo);
    std::printf("five-minute run: %.2f LUFS integrated, true peak %.2f dBFS\n", l.lufs, l.truePeakDb);
    EXPECT_NEAR(l.lufs, -18.0, 1.5);
    EXPECT_LT(l.truePeakDb, -1.0);
}

// The in-game theme carries on through every revival, so a long run hears
// the whole theme before its first bar comes round again.
TEST_F(RecordedRun, HoldsAMinuteOfMusicBeforeAnyRepeat) {
    const double length = engine::synth::kGameThemeBars * 240.0 / engine::synth::kGameBpm;
    double heard = 0.0;
    const Onset* last = nullptr;
    for (const Onset& o : *onsets) {
        if (o.clip != engine::clipnames::GameMusic) continue;
        if (last) {
            if (o.from <= 0.0) break;  // a fresh run starts the theme again
            heard += std::fmod(o.from - last->from + length, length);
        }
        last = &o;
        if (heard >= length) break;
    }
    EXPECT_GE(heard, 60.0);
    // And it was heard: the music stem is never silent for long while a run
    // is on, apart from the crashes' fades.
    EXPECT_GT(LevelDb(*music, 10.0, 70.0), -40.0);
}

TEST_F(RecordedRun, EveryEventIsAudibleWhereItStarts) {
    struct Expect {
        const char* clip;
        bool isMusic;
        double window;  // seconds after the onset to listen to
    };
    const Expect expects[] = {
        {"Stumble", false, 0.2},       {"Crash", false, 0.3},         {"Revive", false, 0.5},
        {"PowerUp", false, 0.3},       {"PowerUpTick", false, 0.06},  {"JetpackLoop", false, 1.0},
        {"MagnetHum", false, 1.0},     {"TrainHorn", false, 1.0},     {"Ramp", false, 0.3},
        {"Coin", false, 0.1},          {"Click", false, 0.04},        {"ToastChime", false, 0.3},
        {"Whoosh", false, 0.2},        {"MenuMusic", true, 2.0},      {"GameMusic", true, 2.0},
        {"GameOverSting", true, 1.0},  {"NewBestFanfare", true, 1.0},
    };
    std::printf("%-16s %9s %9s %9s\n", "event", "first at", "level", "before");
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.clip);
        const std::vector<std::int16_t>& stem = e.isMusic ? *music : *effects;
        // Some onset of the event stands out of what sounded just before it
        // (others may land under a louder sound).
        bool found = false, heardAny = false;
        double firstAt = -1.0, bestRise = -200.0, level = -120.0, before = -120.0;
        for (const Onset& o : *onsets) {
            if (o.clip != e.clip) continue;
            heardAny = true;
            if (firstAt < 0.0) firstAt = o.seconds;
            const double after = LevelDb(stem, o.seconds, o.seconds + e.window);
            const double prior = LevelDb(stem, o.seconds - e.window, o.seconds);
            if (after - prior > bestRise) {
                bestRise = after - prior;
                level = after;
                before = prior;
            }
            // A tune or a cue takes over the music rather than rising above it.
            if (after > -45.0 && (e.isMusic || after - prior > 3.0 || prior < -60.0)) found = true;
            if (found) break;
        }
        std::printf("%-16s %8.2fs %6.1f dB %6.1f dB\n", e.clip, firstAt, level, before);
        ASSERT_TRUE(heardAny) << "never played";
        EXPECT_TRUE(found) << "never stands out of the mix";
    }
}

// Effects serve the music's loudness, never top it: no 3 s stretch of the
// effects alone is louder than the mix target.
TEST_F(RecordedRun, EffectsStayUnderTheMixTarget) {
    // The stem is mono: both sides get it, as the mix plays it.
    ebur128_state* meter = ebur128_init(2, mixtest::kRate, EBUR128_MODE_S);
    ASSERT_NE(meter, nullptr);
    std::vector<float> block(mixtest::kRate / 10 * 2);
    double loudest = -HUGE_VAL;
    const std::size_t frames = block.size() / 2;
    for (std::size_t at = 0; at + frames <= effects->size(); at += frames) {
        for (std::size_t i = 0; i < frames; ++i) block[2 * i] = block[2 * i + 1] = static_cast<float>((*effects)[at + i]) / 32768.f;
        ebur128_add_frames_float(meter, block.data(), frames);
        double shortTerm = -HUGE_VAL;
        if (ebur128_loudness_shortterm(meter, &shortTerm) == EBUR128_SUCCESS && std::isfinite(shortTerm)) {
            loudest = std::max(loudest, shortTerm);
        }
    }
    ebur128_destroy(&meter);
    std::printf("loudest 3 s of effects: %.2f LUFS\n", loudest);
    EXPECT_LE(loudest, -18.0);
}
