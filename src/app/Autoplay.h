#pragma once
// The bot (--autoplay). It plays as a person does: it looks down each lane
// with the physics world's queries (what stands in the lane over the next two
// seconds at the run's speed), decides, and touches the screen: a finger down,
// moves across the next frames, up. Its swipes reach the runner through the
// input system, the gesture recogniser and the swipe controller like any
// other; it never sets the runner's state.
//
// A lost run is explained in one line: the segment, the speed, what the bot
// saw in its lane and what it did last.

#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace Tarnwick::App {

class Autoplay {
public:
    // Plays in `world` from its next frame on. With `quitWhenLost`, the
    // program ends once the run is lost (headless and offscreen runs).
    Autoplay(engine::World& world, bool quitWhenLost);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Empty while the run goes on; after a crash, why it was lost.
    const std::string& LossLine() const;
    int Swipes() const;
    // "autoplay: ..." lines for the end of the program.
    void Report(std::ostream& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Tarnwick::App
