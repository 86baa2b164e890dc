#pragma once
// Recorded runs. A record is JSON lines: a header (program version, seed,
// frame time, device), then, by frame number, every input event the input
// system dispatched (whoever sent it: the window, a script, the bot), the
// script's game events, frame times that differ from the header's, a hash of
// the run's state once a second of game time, and an end line with the frame
// count and the summary. Playing it back queues the same events at the same
// frames with the same frame times, so the run comes out the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace Tarnwick::App {

// What a record may be: an hour of play by the bot is some 30,000 lines and
// a windowed hour (a frame-time line a frame) some 250,000; these stop only
// files that are no records at all.
inline constexpr std::size_t kMaxRecordBytes = 64u << 20;  // 64 MiB
inline constexpr std::size_t kMaxRecordLines = 2000000;
inline constexpr std::size_t kMaxRecordLineBytes = 4096;
// Five hours at 60 frames a second: no record runs longer, so a damaged end
// frame cannot keep a replay idling at the menu for days.
inline constexpr std::uint64_t kMaxRecordFrames = 5ull * 3600 * 60;

struct RecordHeader {
    std::string version;
    std::uint32_t seed = 1;
    float dt = 1.f / 60.f;
    bool tv = false;
    bool autostart = false;  // the run started at once, not at the main menu
    bool dev = false;  // development build behaviour (a development build plays a little differently)
};

// The state of the run in one number: the runner, the score, the clock and
// every active object's name and place, in scene order (the interface apart).
std::uint64_t RunStateHash(engine::World& world);

class Recorder {
public:
    Recorder();
    ~Recorder();
    // False with a one-line reason when the file cannot be written.
    bool Open(const std::filesystem::path& file, const RecordHeader& header, std::string& error);
    // Listens to `world`'s input system and script from now on.
    void Attach(engine::World& world);
    // Writes the end line. False when a write failed.
    bool Finish(engine::World& world, const std::string& summary, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

class Replayer {
public:
    Replayer();
    ~Replayer();
    // Reads and checks the whole record; false with a one-line reason for a
    // record that is not a regular file, is too large, too long, damaged or
    // of another version of the program.
    bool Load(const std::filesystem::path& file, const std::string& version, std::string& error);
    // The same from a record's text; `name` names it in the error.
    bool LoadText(std::string_view text, const std::string& name, const std::string& version, std::string& error);
    const RecordHeader& Header() const;
    long Frames() const;  // the recorded run's frame count
    // Queues the recorded events at their frames; with `checkHashes`, compares
    // the state hash wherever the record holds one.
    void Attach(engine::World& world, bool checkHashes);
    // The time of frame `frame` (1-based) as recorded.
    float FrameTime(std::uint64_t frame) const;
    // After the run: empty when it matched the record, else what differed.
    std::string Verdict(const std::string& summary) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Tarnwick::App
