// segcheck: proves every segment of the game's library passable at every run
// speed, and draws a segment from above (README, "The segment checker").

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "Library.h"
#include "SegmentChecker.h"
#include "track/SegmentLoader.h"

namespace {

const char* kUsage =
    "usage: segcheck [options]\n"
    "  --jobs N          worker processes (default: the machine's cores, at most 16)\n"
    "  --speed V         check only this run speed (default 110 to 220 in steps of 10)\n"
    "  --segments DIR    the library to check (default: the game's built-in one)\n"
    "  --segment NAME    check only this segment\n"
    "  --choice N        with --png: the variant choice to draw (default 0)\n"
    "  --png FILE        draw the segment (with --segment) from above with the path found\n"
    "  --help            this text\n"
    "Prints one line per file that cannot be loaded and per segment, choice and speed\n"
    "that cannot be passed; exits 1 if any.\n";

// Succeeds only when the number takes up the whole text: "110" and "0.5" parse, while "110x" stops
// before the x and an empty string matches nothing, so both return false.
bool ParseNumber(std::string_view text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Returns 0 when everything asked for passed, 1 when a segment or file failed or the PNG could not
// be written, and 2 when the command line itself is at fault.
int main(int argc, char** argv) {
    using namespace Tarnwick::SegCheck;
    Options options;
    // hardware_concurrency may return 0 when the count is unknown, so it is raised to 1 before the
    // cap: 0 gives 1 job, 8 gives 8 and 32 gives 16.
    options.jobs = static_cast<int>(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
    std::string only, png, dir;
    // Both are floats because the value lambda below fills only floats; choice is cut to an int
    // when used. A speed of 0 stands for "not given".
    float speed = 0.f, choice = 0.f;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Holds i by reference, so reading the number also moves the loop past it. On a missing or
        // malformed number it ends the process instead of returning.
        auto value = [&](float& out) {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], out)) {
                std::cerr << "segcheck: " << a << " needs a number\n" << kUsage;
                std::exit(2);
            }
            ++i;
        };
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--jobs") {
            float n = 0.f;
            value(n);
            options.jobs = std::max(1, static_cast<int>(n));
        } else if (a == "--speed") {
            value(speed);
        } else if (a == "--choice") {
            value(choice);
        } else if ((a == "--segment" || a == "--png" || a == "--segments") && i + 1 < argc) {
            (a == "--segment" ? only : (a == "--png" ? png : dir)) = argv[++i];
        } else {
            std::cerr << "segcheck: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    // Equal ends shrink the speed range to one value: --speed 150 gives 150 to 150. Zero or less
    // keeps the default range.
    if (speed > 0.f) options.minSpeed = options.maxSpeed = speed;

    // A file the game would skip is a broken file, whatever the others do.
    std::vector<std::string> refused;
    std::vector<CheckSegment> segments =
        LoadLibrary(dir.empty() ? Tarnwick::DefaultSegmentsDir() : std::filesystem::path(dir), &refused);
    for (const std::string& r : refused) std::cout << "segcheck: refused " << r << "\n";
    if (!only.empty()) {
        std::erase_if(segments, [&](const CheckSegment& s) { return s.name != only; });
        if (segments.empty()) {
            std::cerr << "segcheck: no segment named \"" << only << "\"\n";
            // With refused files the wanted segment may be in one of them, so this counts as a
            // library failure (1), not a mistyped name (2).
            return refused.empty() ? 2 : 1;
        }
    }
    if (segments.empty()) {
        std::cerr << "segcheck: no usable segment in " << (dir.empty() ? Tarnwick::DefaultSegmentsDir().string() : dir)
                  << "\n";
        return 1;
    }

    if (!png.empty()) {
        // --segment can be left out when the library holds just one segment.
        if (segments.size() != 1) {
            std::cerr << "segcheck: --png draws one segment; name it with --segment\n";
            return 2;
        }
        // Without --speed the drawing uses the slowest speed, 110 by default.
        const Result r = CheckOne(segments[0], static_cast<int>(choice), speed > 0.f ? speed : options.minSpeed, options);
        CleanUp();
        if (!DrawTopView(r, segments[0].length, png)) {
            std::cerr << "segcheck: could not write " << png << "\n";
            return 1;
        }
        std::cout << (r.passed ? "segcheck: passed, drawn to " : ReportLine(r) + "; drawn to ") << png << "\n";
        return r.passed ? 0 : 1;
    }

    int checked = 0;
    // Only failures come back, so an empty list means that every check passed; the number of
    // checks arrives through the pointer.
    const std::vector<Result> failures = CheckAll(segments, options, &checked);
    CleanUp();
    for (const Result& r : failures) std::cout << ReportLine(r) << "\n";
    std::cout << "segcheck: " << segments.size() << " segments, " << checked << " checks, " << failures.size()
              << " impassable, " << refused.size() << " refused\n";
    return failures.empty() && refused.empty() ? 0 : 1;
}
