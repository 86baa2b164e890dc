#pragma once
// Which timed power-ups are on: one copy for the whole game. The carrier
// (CarryItems) switches them as power-ups start and end; the runner, the
// magnet, the cameras and the bot read them, under the names each side knows
// them by (CarryItems::_haveJet, Character::_haveJet, ...), which are
// references to these.

namespace Tarnwick {

struct PowerUpFlags {
    static inline bool magnet = false;
    static inline bool jet = false;
    static inline bool hoverboard = false;
    static inline bool sneaker = false;
    // All off, as a fresh process has them.
    static void Reset() { magnet = jet = hoverboard = sneaker = false; }
};

}  // namespace Tarnwick
