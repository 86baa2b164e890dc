/*
 * Plays the menu theme, then the in-game theme at three intensities, through one shared music
 * manager, and checks the loudness and true peak of a rendered minute of each.
 */
#include <algorithm>
#include <cstdio>

#include "MixFixture.h"

using engine::MusicManager;
using mixtest::Measure;
using MusicMixTest = mixtest::MixTest;

TEST_F(MusicMixTest, AMinuteOfEachThemeMeetsTheLoudnessTargetWithoutClipping) {
    struct Case {
        const char* name;
        bool menu;
        float intensity;
    };
    const Case cases[] = {
        {"menu", true, 0.f}, {"in-game, calm", false, 0.f}, {"in-game, drive", false, 1.f}, {"in-game, top speed", false, 2.f},
    };
    // Filled in by the calm case, which must stay ahead of the faster ones in the table: they are
    // held to within 0.5 of it, and would otherwise be compared with 0.
    double calm = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicManager& music = MusicManager::Get();
        music.SetIntensity(c.intensity);
        if (c.menu) music.PlayMainMenuMusic(false);
        else music.PlayInGameMusic(false);
        // The returned audio is dropped, so these three seconds stay out of the measured minute.
        Render(3.f);  // the layers glide in
        const mixtest::Loudness l = Measure(Render(60.f));
        std::printf("%s: %.2f LUFS, true peak %.2f dBFS\n", c.name, l.lufs, l.truePeakDb);
        EXPECT_NEAR(l.lufs, -18.0, 1.0);
        EXPECT_LT(l.truePeakDb, -1.5);
        // The layers join without the run getting louder: the whole music
        // makes room for them.
        if (!c.menu && c.intensity == 0.f) calm = l.lufs;
        if (!c.menu && c.intensity > 0.f) {
            EXPECT_NEAR(l.lufs, calm, 0.5);
        }
        music.StopAllMusic(false);
    }
}
