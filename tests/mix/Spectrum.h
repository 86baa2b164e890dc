#pragma once
// Measures of a recorded mix beyond its loudness: where its energy lies in
// frequency, what a small speaker that plays nothing under 300 Hz leaves of
// it, and how one sound stands against another band by band. The stems are
// mono, 16-bit, at mixtest::kRate.

#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "MixFixture.h"

namespace mixtest {

// In-place radix-2 transform; `data.size()` is a power of two.
inline void Fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = data[i + k], v = data[i + k + len / 2] * w;
                data[i + k] = u + v;
                data[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power per frequency bin of [from, to) seconds of `mono`, summed over
// Hann-windowed frames of `size` samples (half overlapping, or end to end
// with `overlap` false); bin k is k * kRate / size Hz. A stretch shorter
// than a frame is one zero-padded frame.
inline std::vector<double> PowerSpectrum(const std::vector<std::int16_t>& mono, double from, double to,
                                         std::size_t size = 4096, bool overlap = true) {
    std::vector<double> power(size / 2 + 1, 0.0);
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * kRate);
    const auto b = std::min(mono.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate));
    if (b <= a) return power;
    const std::size_t length = b - a;
    const std::size_t frame = std::min(size, length);
    std::vector<std::complex<double>> buffer(size);
    for (std::size_t start = a; start + frame <= b; start += std::max<std::size_t>(1, overlap ? frame / 2 : frame)) {
        std::fill(buffer.begin(), buffer.end(), std::complex<double>(0.0));
        for (std::size_t i = 0; i < frame; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * (i + 0.5) / frame);
            buffer[i] = hann * mono[start + i] / 32768.0;
        }
        Fft(buffer);
        for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(buffer[k]);
        if (frame == length) break;
    }
    return power;
}

// Share of the power between `lowHz` and `highHz`.
inline double EnergyShare(const std::vector<double>& power, double lowHz, double highHz, std::size_t size = 4096) {
    double total = 0.0, part = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * kRate / static_cast<double>(size);
        total += power[k];
        if (hz >= lowHz && hz < highHz) part += power[k];
    }
    return total > 0.0 ? part / total : 0.0;
}

// Third-octave bands from 25 Hz to 16 kHz (centres 10^(n/10) Hz).
inline constexpr int kFirstBand = 14, kLastBand = 42;
inline constexpr int kBands = kLastBand - kFirstBand + 1;

// Level in dB of each third-octave band of [from, to) seconds; the lowest
// bands hold a bin or two (or none, and read as silent): the sounds that
// must be told apart live far above them.
inline std::array<double, kBands> BandLevels(const std::vector<std::int16_t>& mono, double from, double to) {
    constexpr std::size_t size = 4096;
    const std::vector<double> power = PowerSpectrum(mono, from, to, size);
    std::array<double, kBands> levels{};
    for (int band = 0; band < kBands; ++band) {
        const double centre = std::pow(10.0, (kFirstBand + band) / 10.0);
        const double low = centre / std::pow(2.0, 1.0 / 6.0), high = centre * std::pow(2.0, 1.0 / 6.0);
        double sum = 0.0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            const double hz = static_cast<double>(k) * kRate / static_cast<double>(size);
            if (hz >= low && hz < high) sum += power[k];
        }
        levels[static_cast<std::size_t>(band)] = sum > 0.0 ? 10.0 * std::log10(sum) : -200.0;
    }
    return levels;
}

// How far `sound` stands over `masker` in its best third-octave band over
// [from, to) seconds, counting only bands where the sound itself is well
// above the noise floor of 16-bit samples. Over silence it reads 60 dB.
inline double BestBandMarginDb(const std::vector<std::int16_t>& sound, const std::vector<std::int16_t>& masker,
                               double from, double to) {
    const auto s = BandLevels(sound, from, to), m = BandLevels(masker, from, to);
    const double loudest = *std::max_element(s.begin(), s.end());
    double best = -200.0;
    for (int band = 0; band < kBands; ++band) {
        const auto b = static_cast<std::size_t>(band);
        if (s[b] < loudest - 30.0) continue;  // a band the sound barely reaches says nothing
        best = std::max(best, std::min(60.0, s[b] - m[b]));
    }
    return best;
}

// Everything under 300 Hz removed, as a phone speaker does: an 8th-order
// high-pass (four Butterworth sections), 48 dB an octave below the corner.
inline std::vector<float> SmallSpeaker(const std::vector<float>& samples, int channels) {
    constexpr double kCorner = 300.0;
    constexpr double kQs[4] = {0.50980, 0.60134, 0.89998, 2.56292};
    std::vector<float> out(samples);
    const double w0 = 2.0 * 3.14159265358979323846 * kCorner / kRate;
    for (double q : kQs) {
        const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        for (int ch = 0; ch < channels; ++ch) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (std::size_t i = static_cast<std::size_t>(ch); i < out.size(); i += static_cast<std::size_t>(channels)) {
                const double x = out[i];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                out[i] = static_cast<float>(y);
            }
        }
    }
    return out;
}

// A mono stem as both sides of a stereo signal, as the mix plays it.
inline std::vector<float> DualMono(const std::vector<std::int16_t>& mono, double from = 0.0, double to = 1e9) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * kRate);
    const auto b = std::min(mono.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate));
    std::vector<float> stereo;
    if (b <= a) return stereo;
    stereo.resize((b - a) * 2);
    for (std::size_t i = a; i < b; ++i) stereo[2 * (i - a)] = stereo[2 * (i - a) + 1] = mono[i] / 32768.f;
    return stereo;
}

inline std::vector<float> Stereo(const std::vector<std::int16_t>& stereo16, double from = 0.0, double to = 1e9) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * kRate) * 2;
    const auto b = std::min(stereo16.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate) * 2);
    std::vector<float> out;
    for (std::size_t i = a; i < b; ++i) out.push_back(stereo16[i] / 32768.f);
    return out;
}

}  // namespace mixtest
