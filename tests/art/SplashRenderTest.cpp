// The first pictures a player sees, as the program draws them offscreen: the
// splash's sky fades without a seam, and the age stepper's signs are as
// plain to read as the age between them; in portrait and on a TV.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "app/ProgramRun.h"
#include "run/RunFixture.h"

namespace {

struct SplashShape {
    const char* name;
    bool tv;
    int width, height;
    int skyRows;           // rows from the top clear of the towers
    int stepperX, stepperY;  // the middle of the minus button, pixels from the top left
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int At(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
};

Picture Load(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

class SplashPicture : public ::testing::TestWithParam<SplashShape> {
protected:
    // The splash at `frames`, after an optional script, on a fresh data folder.
    Picture Shoot(const char* name, int frames, const std::string& script = {}) {
        const std::filesystem::path data = testsupport::FreshDataFolder() / name;
        std::filesystem::create_directories(data);
        const std::string shot = (data / "shot.png").string();
        std::vector<std::string> args = {"--offscreen", "--splash", "--frames", std::to_string(frames), "--dt", "0.0166667",
                                         "--data-dir", data.string(), "--screenshot", shot};
        if (GetParam().tv) args.push_back("--tv");
        if (!script.empty()) {
            const std::string path = (data / "script.json").string();
            FILE* f = std::fopen(path.c_str(), "w");
            std::fputs(script.c_str(), f);
            std::fclose(f);
            args.push_back("--script");
            args.push_back(path);
        }
        const testsupport::ProgramOutcome run = testsupport::RunProgram(args);
        EXPECT_EQ(run.code, 0) << run.err;
        if (const char* keep = std::getenv("PIBBET_KEEP_SHOTS")) {
            std::filesystem::copy_file(shot, std::string(keep) + "/splash-" + GetParam().name + "-" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return Load(shot);
    }
};

TEST_P(SplashPicture, TheSkyFadesWithoutASeam) {
    // Past the consent, the logo over the open sky.
    const Picture p = Shoot("logo", 75, R"([{"t": 0.5, "type": "click", "target": "PrivacyView/AgreeButton"}])");
    ASSERT_EQ(p.width, GetParam().width);
    ASSERT_EQ(p.height, GetParam().height);
    int worst = 0, worstRow = 0;
    for (int y = 1; y < GetParam().skyRows; ++y) {
        int step = 0;
        for (int c = 0; c < 3; ++c) step += std::abs(p.At(20, y, c) - p.At(20, y - 1, c));
        if (step > worst) worst = step, worstRow = y;
    }
    EXPECT_LE(worst, 15) << "a step of " << worst << " at row " << worstRow;
    // And it is a fade, not one flat colour.
    int change = 0;
    for (int c = 0; c < 3; ++c) change += std::abs(p.At(20, 2, c) - p.At(20, GetParam().skyRows - 2, c));
    EXPECT_GT(change, 60);
}

TEST_P(SplashPicture, TheAgeStepperSignsAreLarge) {
    const Picture p = Shoot("consent", 40);
    ASSERT_EQ(p.width, GetParam().width);
    // The minus is a white bar across the button's middle.
    int white = 0;
    for (int x = GetParam().stepperX - 45; x <= GetParam().stepperX + 45; ++x) {
        bool bright = true;
        for (int c = 0; c < 3; ++c) bright = bright && p.At(x, GetParam().stepperY, c) > 215;
        white += bright ? 1 : 0;
    }
    EXPECT_GE(white, 30) << "the minus is " << white << " pixels wide";
}

const SplashShape kShapes[] = {
    {"Portrait", false, 540, 960, 730, 130, 450},
    {"Tv", true, 1280, 720, 490, 500, 370},
};
INSTANTIATE_TEST_SUITE_P(Shapes, SplashPicture, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<SplashShape>& i) { return std::string(i.param.name); });

}  // namespace
