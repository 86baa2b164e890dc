/*
 * Computes eased progress from linear progress with one closed formula per curve. Evaluate settles
 * both ends itself and then picks the formula, with the bounce kinds sharing OutBounce. EaseName
 * looks names up by the enum's number, so its table and the enum must stay in step.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of about 10 %

// Four parabolas with the same curvature, split at 1/d, 2/d and 2.5/d, or about 0.36, 0.73 and
// 0.91. Each shift centres an arc and each added constant is its lowest point, so neighbours meet
// at 1: at t = 2/d the second arc gives n * (0.5/d)^2 + 0.75 = 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Fixes both ends exactly, which some formulas only approach: InExpo at 0 would give 2^-10,
    // about 0.001. Progress outside the range is clamped here too.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        // The InOut kinds join two half-height curves at 0.5. Here t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875, mirror images about the middle.
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) * 0.5f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.f - std::pow(1.f - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) * 0.5f;
        case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
        case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
        // u runs from -1 to 0. At t = 0.5 the result is already about 1.088, so callers must
        // accept values above 1.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // Each half has only half the height, so a larger constant is needed to keep the
            // overshoot at about 10 % of the whole range.
            constexpr float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((c + 1.f) * 2.f * t - c)) * 0.5f
                            : (std::pow(2.f * t - 2.f, 2.f) * ((c + 1.f) * (t * 2.f - 2.f) + c) + 2.f) * 0.5f;
        }
        case Ease::InElastic:
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * kPi / 3.f));
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::InOutElastic: {
            constexpr float c = 2.f * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) * 0.5f
                            : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c)) * 0.5f + 1.f;
        }
        // Time and value are both flipped, which turns the bounces at the end into bounces at the
        // start.
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
        case Ease::Count: break;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    // Must list the names in the enum's order. A kind inserted in the enum but not here would
    // shift every name after it; numbers past the table, such as Count, give "Unknown".
    static constexpr std::string_view names[] = {
        "Linear",    "InSine",    "OutSine",     "InOutSine",  "InQuad",     "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",  "InOutCubic",  "InQuart",    "OutQuart",   "InOutQuart", "InExpo",
        "OutExpo",   "InOutExpo", "InBack",      "OutBack",    "InOutBack",  "InElastic",  "OutElastic",
        "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(names) ? names[i] : "Unknown";
}

}  // namespace engine
