// The obstacle kinds through the eyes of colour-blind players: the world is
// rendered offscreen with each palette, every pixel passed through the
// simulation matrices of protanopia, deuteranopia and tritanopia (full
// severity, applied in linear RGB), and each kind's mean colour compared with
// every other kind's in CIELAB. The safe palettes must keep every pair of
// kinds clearly apart for the vision they are made for. The two barriers
// share their colours and are told apart by shape (board to the ground, or
// on legs over a dark opening), which the art's own render test checks. With
// PIBBET_KEEP_SHOTS=<folder> the simulated pictures are written there.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "art/Art.h"
#include "art/ArtPalette.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "preferences/AccessSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/RenderSystem.h"
#include "art/ProbeBox.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

using Mat = std::array<std::array<float, 3>, 3>;
struct Vision {
    const char* name;
    Mat m;
};
const Vision kNormal{"normal", {{{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}}}};
const Vision kProtan{"protan", {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}}};
const Vision kDeutan{"deutan", {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                                 {-0.011820f, 0.042940f, 0.968881f}}}};
const Vision kTritan{"tritan", {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                                 {0.004733f, 0.691367f, 0.303900f}}}};

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f; }

std::array<float, 3> Simulate(const Vision& v, const unsigned char* px) {
    const float lin[3] = {ToLinear(px[0] / 255.f), ToLinear(px[1] / 255.f), ToLinear(px[2] / 255.f)};
    std::array<float, 3> out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = std::clamp(v.m[i][0] * lin[0] + v.m[i][1] * lin[1] + v.m[i][2] * lin[2], 0.f, 1.f);
    }
    return out;
}

std::array<float, 3> Lab(const std::array<float, 3>& rgb) {
    const float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
    const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    const float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; };
    return {116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z))};
}

struct Kind {
    const char* name;
    const char* group;  // two liveries of one kind share a group and need not differ
    float lane, ahead, y;
    engine::Vec2 probe;
    std::function<void(engine::SceneObject&)> build;
};

struct ColourBlindRender : testsupport::RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(540, 960);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
    }
    void TearDown() override {
        Art::ApplyColourPalette(Tarnwick::ColourPalette::Standard);
        RunFixture::TearDown();
    }
    engine::Vec3 Origin() { return {0.f, 0.f, Runner().Owner().Position().z}; }
    // Each kind's mean simulated colour (CIELAB) in its probe box; pixels top row first.
    std::vector<std::array<float, 3>> Means(const Vision& v, const std::vector<Kind>& kinds) {
        std::vector<std::array<float, 3>> out;
        for (const Kind& k : kinds) {
            int box[4];
            testsupport::ProbeBox(Origin() + engine::Vec3(k.lane * Art::kLaneSpacing, k.y, k.ahead), k.probe, box);
            std::array<float, 3> sum{};
            int n = 0;
            for (int y = box[1]; y < box[3]; ++y) {
                for (int x = box[0]; x < box[2]; ++x) {
                    const auto s = Simulate(v, &pixels[(static_cast<std::size_t>(y) * 540u + static_cast<std::size_t>(x)) * 4u]);
                    for (int i = 0; i < 3; ++i) sum[i] += s[i];
                    ++n;
                }
            }
            for (float& c : sum) c /= static_cast<float>(std::max(n, 1));
            out.push_back(Lab(sum));
        }
        return out;
    }
    void Keep(const std::string& name, const Vision& v) {
        const char* dir = std::getenv("PIBBET_KEEP_SHOTS");
        if (!dir) return;
        // WritePng takes rows bottom first; ReadPixels gives them top first.
        std::vector<unsigned char> flipped(pixels.size());
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                const std::size_t from = (static_cast<std::size_t>(y) * 540u + static_cast<std::size_t>(x)) * 4u;
                const std::size_t to = (static_cast<std::size_t>(959 - y) * 540u + static_cast<std::size_t>(x)) * 4u;
                const auto s = Simulate(v, &pixels[from]);
                for (int i = 0; i < 3; ++i) flipped[to + i] = static_cast<unsigned char>(std::lround(ToSrgb(s[i]) * 255.f));
                flipped[to + 3] = 255;
            }
        }
        engine::sdl::WritePng(std::string(dir) + "/" + name + "-" + v.name + ".png", 540, 960, flipped.data());
    }
    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    std::vector<unsigned char> pixels;
};

// The smallest colour difference between two different kinds.
struct Closest {
    float deltaE = 1e9f;
    std::string pair;
};

}  // namespace

TEST_F(ColourBlindRender, TheSafePalettesKeepEveryObstacleKindApartThroughTheSimulation) {
    StartRun();
    StepSeconds(1.5f);
    // Two pictures, as the lanes hold three things each.
    const std::vector<std::vector<Kind>> pictures = {
        {{"low barrier", "barrier", -1, 70, 3.5f, {5.f, 2.f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, false); }},
         {"high barrier", "barrier", 0, 70, 9.2f, {5.f, 2.f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, true); }},
         {"ramp", "ramp", 1, 40, 8.f, {4.f, 4.f}, [](engine::SceneObject& o) { Art::BuildRamp(o); }}},
        {{"blue train", "train", -1, 120, 11.f, {6.f, 6.f}, [](engine::SceneObject& o) { Art::BuildTrain(o, 90.f, 0); }},
         {"yellow train", "train", 0, 120, 11.f, {6.f, 6.f}, [](engine::SceneObject& o) { Art::BuildMovingTrain(o, 90.f, 1); }},
         {"ramp", "ramp", 1, 40, 8.f, {4.f, 4.f}, [](engine::SceneObject& o) { Art::BuildRamp(o); }}},
    };
    struct Case {
        Tarnwick::ColourPalette palette;
        const char* name;
        std::vector<const Vision*> visions;  // the eyes it is made for
        bool safe;                           // false: measured for comparison only
    };
    const Case cases[] = {
        {Tarnwick::ColourPalette::Standard, "standard", {&kNormal, &kProtan, &kDeutan, &kTritan}, false},
        {Tarnwick::ColourPalette::RedGreen, "red-green", {&kNormal, &kProtan, &kDeutan}, true},
        {Tarnwick::ColourPalette::BlueYellow, "blue-yellow", {&kNormal, &kTritan}, true},
    };
    // Clearly apart: several times the couple of units an eye just notices.
    constexpr float kApart = 10.f;
    for (const Case& c : cases) {
        Art::ApplyColourPalette(c.palette);
        // The kinds' colours from both pictures, per vision.
        std::vector<std::vector<std::array<float, 3>>> means(c.visions.size());
        std::vector<const Kind*> all;
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            std::vector<engine::SceneObject*> placed;
            for (const Kind& k : pictures[p]) {
                engine::SceneObject& o = world.CreateObject(k.name);
                o.SetPosition(Origin() + engine::Vec3(k.lane * Art::kLaneSpacing, 0.f, k.ahead));
                k.build(o);
                placed.push_back(&o);
                all.push_back(&k);
            }
            Step(1);
            gpu->Render(world);
            gpu->ReadPixels(pixels);
            for (std::size_t v = 0; v < c.visions.size(); ++v) {
                const auto m = Means(*c.visions[v], pictures[p]);
                means[v].insert(means[v].end(), m.begin(), m.end());
                Keep(std::string(c.name) + "-" + std::to_string(p + 1), *c.visions[v]);
            }
            for (engine::SceneObject* o : placed) world.Destroy(*o);
            Step(1);
        }
        for (std::size_t v = 0; v < c.visions.size(); ++v) {
            Closest closest;
            for (std::size_t i = 0; i < all.size(); ++i) {
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    if (std::string(all[i]->group) == all[j]->group) continue;
                    float d = 0.f;
                    for (int k = 0; k < 3; ++k) d += (means[v][i][k] - means[v][j][k]) * (means[v][i][k] - means[v][j][k]);
                    d = std::sqrt(d);
                    if (d < closest.deltaE) closest = {d, std::string(all[i]->name) + " / " + all[j]->name};
                }
            }
            std::printf("%s palette, %s vision: closest kinds %s, delta E %.1f\n", c.name, c.visions[v]->name,
                        closest.pair.c_str(), closest.deltaE);
            if (c.safe) {
                EXPECT_GT(closest.deltaE, kApart) << c.name << " palette, " << c.visions[v]->name << " vision: " << closest.pair;
            }
        }
    }
}
