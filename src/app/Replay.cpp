/*
 * Writes a run of the game to a text file of JSON lines and plays such a file back, checking that
 * the replayed run stays the same. Recording goes Open, Attach, Finish: the header is line one,
 * then world hooks and listeners add frame times, events and state hashes, and Finish adds the end
 * line. Playback loads and checks the whole file first, then an input hook feeds its entries back
 * by frame number. Both sides share RunStateHash and SecondTicker, so hashes are taken at the same
 * moments over the same state.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "character/Character.h"
#include "platform/core/Script.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PlainFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameController.h"
#include "run/GameStats.h"

namespace Tarnwick::App {

using nlohmann::json;
using engine::DeviceEvent;

namespace {

// Open writes this number into the header and LoadText accepts no other, so raise it when the
// shape of the lines changes.
constexpr int kFormat = 1;
// Flat objects, a script event's fields one level down: anything deeper is no record line.
constexpr int kMaxLineDepth = 4;

// Text from a record reaches a message only through engine::Log::Printable:
// a damaged file cannot break the one-line error or write escape codes.
using engine::Log::Printable;

// A frame time as the game keeps it, a float: a double that rounds to zero or
// to a subnormal is refused, as the --dt option refuses it. `zeroOk` for the
// per-frame lines (a paused frame may take no time).
bool FrameTimeFits(const json& dt, bool zeroOk) {
    if (!dt.is_number()) return false;
    const double d = dt.get<double>();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with negative numbers.
    if (!(d >= 0.0) || d > 1.0) return false;
    const float f = static_cast<float>(d);
    // Tests the float, not the double: 1e-50 rounds to 0.f but is not zero as a double, so it is
    // refused even with zeroOk, and 1e-40 becomes a subnormal that isnormal turns down. A true 0
    // passes only with zeroOk.
    return f == 0.f ? zeroOk && d == 0.0 : std::isnormal(f);
}

// A running 64-bit hash: each byte is xored in, then the product wraps modulo 2^64. The result
// depends on the order of the bytes, so recording and check must add the same values in the same
// order.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        // Hashes the value's bytes as they lie in memory, so 0.f and -0.f differ, and a struct
        // with padding would bring in bytes of no fixed value. That is why callers add a vector's
        // x, y and z one at a time.
        Bytes(&v, sizeof v);
    }
};

// Walks the tree depth first, parents before children. An inactive object ends the walk there, so
// nothing beneath it counts, and the order of siblings changes the hash.
void HashTree(Fnv& f, const engine::SceneObject& o) {
    if (!o.ActiveSelf()) return;
    f.Bytes(o.Name().data(), o.Name().size());
    const engine::Vec3 p = o.LocalPosition();
    f.Add(p.x);
    f.Add(p.y);
    f.Add(p.z);
    // The child count puts the shape of the tree into the hash, so an object moved from child to
    // sibling shows even when names and local positions stay the same.
    f.Add(o.ChildCount());
    for (const engine::SceneObject* c : o.Children()) HashTree(f, *c);
}

// The one table of event names: EventLine writes from it and EventFromName searches it, so a
// renamed event changes for writing and reading at once.
const char* EventName(DeviceEvent::Type t) {
    switch (t) {
        case DeviceEvent::Type::PointerDown: return "pointer_down";
        case DeviceEvent::Type::PointerMove: return "pointer_move";
        case DeviceEvent::Type::PointerUp: return "pointer_up";
        case DeviceEvent::Type::KeyDown: return "key_down";
        case DeviceEvent::Type::KeyUp: return "key_up";
        case DeviceEvent::Type::ButtonDown: return "pad_down";
        case DeviceEvent::Type::ButtonUp: return "pad_up";
        case DeviceEvent::Type::Stick: return "pad_stick";
        case DeviceEvent::Type::PadConnected: return "pad_connected";
        case DeviceEvent::Type::PadDisconnected: return "pad_disconnected";
    }
    return "";
}

bool EventFromName(const std::string& name, DeviceEvent::Type& out) {
    // Relies on the event types running without gaps from 0 and on PadDisconnected being the last;
    // a type added after it would be written but not found again when read.
    for (int i = 0; i <= static_cast<int>(DeviceEvent::Type::PadDisconnected); ++i) {
        const auto t = static_cast<DeviceEvent::Type>(i);
        if (name == EventName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

bool IsPointer(DeviceEvent::Type t) {
    return t == DeviceEvent::Type::PointerDown || t == DeviceEvent::Type::PointerMove || t == DeviceEvent::Type::PointerUp;
}

// Builds the line that ReadEvent must accept. A field added here also has to go into that method's
// allowed list, or every record holding it is refused. Pad connects and disconnects carry just
// frame, event and time.
json EventLine(std::uint64_t frame, const DeviceEvent& e) {
    json j;
    j["frame"] = frame;
    j["event"] = EventName(e.type);
    j["time"] = e.time;
    if (IsPointer(e.type)) {
        j["device"] = std::string(engine::DeviceKindName(e.device));
        j["id"] = e.pointerId;
        j["x"] = e.position.x;
        j["y"] = e.position.y;
        // This and the optional fields below are left out at zero to keep lines short; ReadEvent
        // then leaves them at the DeviceEvent default.
        if (e.pressure != 0.f) j["pressure"] = e.pressure;
        if (e.radius.x != 0.f || e.radius.y != 0.f) j["radius"] = {e.radius.x, e.radius.y};
        if (e.tilt.x != 0.f || e.tilt.y != 0.f) j["tilt"] = {e.tilt.x, e.tilt.y};
        if (e.twist != 0.f) j["twist"] = e.twist;
        if (e.mouseButton != 0) j["mouseButton"] = e.mouseButton;
    } else if (e.type == DeviceEvent::Type::KeyDown || e.type == DeviceEvent::Type::KeyUp) {
        j["key"] = std::string(engine::KeyName(e.key));
    } else if (e.type == DeviceEvent::Type::ButtonDown || e.type == DeviceEvent::Type::ButtonUp) {
        j["button"] = std::string(engine::GamepadButtonName(e.button));
    } else if (e.type == DeviceEvent::Type::Stick) {
        j["x"] = e.stick.x;
        j["y"] = e.stick.y;
    }
    return j;
}

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the closing zero byte. The padding to full width matters, as 255 becomes
    // 00000000000000ff and LoadText refuses a hash of any other length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The deepest nesting of arrays and objects in a line, strings skipped; read
// before the line is parsed, so a hostile line costs nothing to refuse.
int Depth(std::string_view line) {
    // For a line such as {"frame":3,"script":{"type":"x"}} the depth goes 1, 2, 1, 0 and the
    // result is 2. Unbalanced brackets are not caught here but by the parser afterwards.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : line) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are still taken as text.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Second-of-game-time crossings: where both the recording and the check hash.
struct SecondTicker {
    // Starting at 0 means second 0 never ticks; the first tick comes when game time reaches 1.
    long last = 0;
    bool Tick(double gameTime) {
        // Ticks at most once a call: a frame that takes the time from 1.9 to 4.1 ticks once, and
        // seconds 2 and 3 get no tick of their own. Recording and check skip alike as long as
        // their frame times agree.
        const long now = static_cast<long>(std::floor(gameTime));
        if (now <= last) return false;
        last = now;
        return true;
    }
};

}  // namespace

// Folds clock, character, game state and object trees into one number. Floating-point values go in
// bit for bit, so the smallest drift shows. Adding, removing or reordering a value here changes
// every hash, and records made before the change no longer check.
std::uint64_t RunStateHash(engine::World& world) {
    Fnv f;
    const engine::TimeState& t = world.GetTime();
    f.Add(t.frameCount);
    f.Add(t.time);
    f.Add(t.realTime);
    // With no character, or no controller below, nothing is added at all, so a run where one is
    // missing hashes differently from a run where it exists.
    if (const Character* r = Character::main.Get()) {
        const engine::Vec3 p = r->Owner().Position();
        f.Add(p.x);
        f.Add(p.y);
        f.Add(p.z);
        f.Add(r->m_Side);
        f.Add(r->verticalSpeed);
        f.Add(r->IsGrounded);
        f.Add(r->InRoll);
        f.Add(r->isDead);
        f.Add(r->StumbleCount());
        f.Add(r->CrashCount());
    }
    if (const GameController* g = GameController::Get.Get()) {
        f.Add(g->CoinGameplay);
        f.Add(g->InGame);
        f.Add(g->GameEnd);
    }
    f.Add(GameController::GameSpeed);
    f.Add(GameStats::Instance().score());
    if (engine::SegmentGenerator::Current) f.Add(engine::SegmentGenerator::Current->TotalShift());
    // The interface is no part of the run (a development build shows labels
    // of its own), so a record made without --dev checks with it.
    auto roots = [&f](const engine::Scene& scene) {
        for (const engine::SceneObject* root : scene.Roots())
            if (root->Name() != "UI") HashTree(f, *root);
    };
    roots(world.PersistentScene());
    roots(world.ActiveScene());
    return f.h;
}

// --- Recording ---------------------------------------------------------------

struct Recorder::Impl {
    // Null before Open succeeds and again after Finish; Line drops its text in both cases, so
    // hooks that still fire then write nothing.
    std::FILE* file = nullptr;
    std::filesystem::path path;
    RecordHeader header;
    engine::World* world = nullptr;
    std::uint32_t listener = 0;
    engine::HookId timeHook = 0, hashHook = 0;
    SecondTicker ticker;
    // Set by any short write and never cleared. Hooks cannot return an error, so the failure waits
    // here until Finish reports it.
    bool failed = false;

    void Line(const json& j) {
        if (!file) return;
        // The dump has no indent and escapes line breaks inside strings, which keeps each record
        // on one line. Invalid UTF-8 is replaced instead of throwing out of a hook.
        const std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = true;
    }
    ~Impl() {
        // The world is set only by Attach, and it must outlive the recorder because it is used
        // here. The listener, hooks and observer capture this Impl by reference, so they have to
        // go before its memory does.
        if (world) {
            if (engine::InputSystem* input = engine::InputSystem::Find(*world)) input->RemoveListener(listener);
            world->RemoveHook(timeHook);
            world->RemoveHook(hashHook);
            engine::Script::SetObserver(nullptr);
        }
        // Still open only when Finish did not run; such a file has no end line and LoadText
        // refuses it.
        if (file) std::fclose(file);
    }
};

Recorder::Recorder() : m_Impl(std::make_unique<Impl>()) {}
Recorder::~Recorder() = default;

// Comes before Attach: the header has to be the first line, and the frame time hook compares
// against the header kept here.
bool Recorder::Open(const std::filesystem::path& file, const RecordHeader& header, std::string& error) {
    std::string why;
    m_Impl->file = engine::OpenPlainFileForWriting(file, why);
    if (!m_Impl->file) {
        error = "cannot write the record " + file.string() + ": " + why;
        return false;
    }
    m_Impl->path = file;
    m_Impl->header = header;
    // LoadText demands exactly these seven fields. The float dt is widened to a double and printed
    // with enough digits to read back as the same float.
    m_Impl->Line({{"pibbet_record", kFormat},
                  {"version", header.version},
                  {"seed", header.seed},
                  {"dt", header.dt},
                  {"tv", header.tv},
                  {"dev", header.dev},
                  {"autostart", header.autostart}});
    return true;
}

void Recorder::Attach(engine::World& world) {
    Impl& d = *m_Impl;
    d.world = &world;
    // Every dispatched event, whoever queued it: the window, a script, the bot.
    d.listener = engine::InputSystem::Of(world).AddListener([&d, &world](const DeviceEvent& e) {
        d.Line(EventLine(world.GetTime().frameCount, e));
    });
    // Script events that are no input events of their own (pointer, key and
    // pad events and clicks reach the input system and are recorded there).
    engine::Script::SetObserver([&d, &world](const json& e) {
        // These types come back through the listener above as device events. Recording them here
        // too would make a replay deliver them twice, so a new script event that ends up as input
        // belongs in this list.
        static const char* const kInput[] = {"pointer_down", "pointer_move", "pointer_up", "key_down", "key_up",
                                             "pad_down",     "pad_up",       "pad_stick",  "click"};
        // Needs an event with a text "type": indexing a const json adds no missing key, and
        // get_ref throws for a value that is no string.
        const std::string& type = e["type"].get_ref<const std::string&>();
        for (const char* k : kInput)
            if (type == k) return;
        d.Line({{"frame", world.GetTime().frameCount}, {"script", e}});
    });
    // Before anything else of the frame: a frame time that is not the header's.
    d.timeHook = world.AddHook(engine::FrameStage::Input, [&d, &world] {
        const float dt = world.GetTime().unscaledDeltaTime;
        // An exact comparison, since the replay must use the same bits. With a header of 1/60, a
        // frame of 1/60 writes nothing, while a paused frame writes a line with dt 0; FrameTime
        // fills the gaps from the header.
        if (dt != d.header.dt) d.Line({{"frame", world.GetTime().frameCount}, {"dt", dt}});
    }, -1000);
    // Stage and order number match the Replayer's hash hook, so both look at the world at the same
    // point of a frame.
    d.hashHook = world.AddHook(engine::FrameStage::EndOfFrame, [&d, &world] {
        if (d.ticker.Tick(world.GetTime().time))
            d.Line({{"frame", world.GetTime().frameCount}, {"hash", Hex(RunStateHash(world))}});
    }, 1000);
}

// Returns true when no file is open, so a second call, or one without a record, does no harm. The
// hooks stay in place until the destructor.
bool Recorder::Finish(engine::World& world, const std::string& summary, std::string& error) {
    Impl& d = *m_Impl;
    if (!d.file) return true;
    d.Line({{"frame", world.GetTime().frameCount}, {"end", summary}});
    // Writes are buffered, so a full disk may show only on the flush or the close; both results
    // count.
    if (std::fflush(d.file) != 0) d.failed = true;
    if (std::fclose(d.file) != 0) d.failed = true;
    // Fclose releases the file even when it fails, so the pointer is cleared before the result is
    // looked at and the destructor cannot close it again.
    d.file = nullptr;
    if (d.failed) {
        error = "the record " + d.path.string() + " could not be written whole";
        return false;
    }
    return true;
}

// --- Playing back --------------------------------------------------------------

struct Replayer::Impl {
    RecordHeader header;
    // One thing to deliver at a frame: `script` tells which of the two payloads holds it, and the
    // other stays at its default.
    struct Entry {
        std::uint64_t frame;
        bool script;
        DeviceEvent event;
        json scriptEvent;
    };
    // This list and the two below stand in file order, which LoadText makes sure is frame order.
    // The cursors and the binary search in FrameTime depend on that.
    std::vector<Entry> entries;
    std::vector<std::pair<std::uint64_t, float>> times;
    std::vector<std::pair<std::uint64_t, std::string>> hashes;
    std::uint64_t frames = 0;
    std::string summary;
    // Cursors into entries and hashes. They only move forward, so a loaded record plays once.
    std::size_t next = 0, nextHash = 0;
    engine::World* world = nullptr;
    engine::HookId inputHook = 0, hashHook = 0;
    SecondTicker ticker;
    std::uint64_t divergedAt = 0;
    std::string divergence;

    ~Impl() {
        if (world) {
            world->RemoveHook(inputHook);
            world->RemoveHook(hashHook);
        }
    }

    // Empty when `j` is a fit event line, else why not; fills `out`.
    static std::string ReadEvent(const json& j, DeviceEvent& out) {
        DeviceEvent::Type type;
        const auto ev = j.find("event");
        // Dereferences without a check for a missing key, because LoadText calls this only for a
        // line that contains "event".
        if (!ev->is_string() || !EventFromName(ev->get<std::string>(), type)) return "has an unknown \"event\"";
        const auto time = j.find("time");
        if (time == j.end() || !time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0.0)
            return "needs a time \"time\" of 0 or more seconds";
        out = DeviceEvent{};
        out.type = type;
        out.time = time->get<double>();
        auto number = [&](const char* key, float& v, bool required) -> std::string {
            const auto it = j.find(key);
            if (it == j.end()) return required ? std::string("needs a number \"") + key + "\"" : std::string();
            // The bound of 1e30 lies well below the largest float, about 3.4e38, so the conversion
            // below cannot overflow.
            if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > 1e30)
                return std::string("\"") + key + "\" must be a finite number";
            v = it->get<float>();
            return {};
        };
        auto pair = [&](const char* key, engine::Vec2& v) -> std::string {
            const auto it = j.find(key);
            if (it == j.end()) return {};
            if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
                return std::string("\"") + key + "\" must be two numbers";
            v = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::string("\"") + key + "\" must be finite";
            return {};
        };
        auto text = [&](const char* key, std::string& v) -> std::string {
            const auto it = j.find(key);
            if (it == j.end() || !it->is_string()) return std::string("needs a text \"") + key + "\"";
            v = it->get<std::string>();
            return {};
        };
        std::string why;
        std::string name;
        // Each branch adds the fields its kind of event may carry, and the loop at the end refuses
        // the rest. A key_down with an "x", for example, is turned down although pointer events
        // have one.
        std::vector<std::string> allowed{"frame", "event", "time"};
        if (IsPointer(type)) {
            allowed.insert(allowed.end(), {"device", "id", "x", "y", "pressure", "radius", "tilt", "twist", "mouseButton"});
            if (!(why = text("device", name)).empty()) return why;
            // Keyboard and gamepad are known device names, but their events take the branches
            // below and have no pointer position.
            if (!engine::DeviceKindFromName(name, out.device) || out.device == engine::DeviceKind::Keyboard ||
                out.device == engine::DeviceKind::Gamepad)
                return "has an unknown pointer \"device\"";
            // The window gives the mouse and pen id -1 and touches their finger
            // ids, which may be any non-negative int.
            const auto id = j.find("id");
            // The range is checked as long long before the value is narrowed to int.
            if (id == j.end() || !id->is_number_integer() || id->get<long long>() < -1 ||
                id->get<long long>() > std::numeric_limits<int>::max())
                return "needs a whole number \"id\" from -1 to " + std::to_string(std::numeric_limits<int>::max());
            out.pointerId = id->get<int>();
            if (!(why = number("x", out.position.x, true)).empty()) return why;
            if (!(why = number("y", out.position.y, true)).empty()) return why;
            if (!(why = number("pressure", out.pressure, false)).empty()) return why;
            if (!(why = number("twist", out.twist, false)).empty()) return why;
            if (!(why = pair("radius", out.radius)).empty()) return why;
            if (!(why = pair("tilt", out.tilt)).empty()) return why;
            if (const auto b = j.find("mouseButton"); b != j.end()) {
                if (!b->is_number_integer() || b->get<long long>() < 0 || b->get<long long>() > 2)
                    return "\"mouseButton\" must be 0, 1 or 2";
                out.mouseButton = b->get<int>();
            }
        } else if (type == DeviceEvent::Type::KeyDown || type == DeviceEvent::Type::KeyUp) {
            allowed.push_back("key");
            out.device = engine::DeviceKind::Keyboard;
            if (!(why = text("key", name)).empty()) return why;
            out.key = engine::KeyFromName(name);
            if (out.key == engine::Key::Unknown) return "has an unknown \"key\"";
        } else {
            out.device = engine::DeviceKind::Gamepad;
            if (type == DeviceEvent::Type::ButtonDown || type == DeviceEvent::Type::ButtonUp) {
                allowed.push_back("button");
                if (!(why = text("button", name)).empty()) return why;
                bool found = false;
                // Searches by the same names EventLine writes, and counts on the buttons being
                // numbered from 0 to Count - 1.
                for (int i = 0; i < static_cast<int>(engine::GamepadButton::Count) && !found; ++i) {
                    if (name == engine::GamepadButtonName(static_cast<engine::GamepadButton>(i))) {
                        out.button = static_cast<engine::GamepadButton>(i);
                        found = true;
                    }
                }
                if (!found) return "has an unknown \"button\"";
            } else if (type == DeviceEvent::Type::Stick) {
                allowed.insert(allowed.end(), {"x", "y"});
                if (!(why = number("x", out.stick.x, true)).empty()) return why;
                if (!(why = number("y", out.stick.y, true)).empty()) return why;
            }
        }
        // Runs last, so a bad value in a known field is reported ahead of an unknown field.
        for (const auto& [key, value] : j.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return "has an unknown field \"" + Printable(key, 40) + "\"";
        }
        return {};
    }
};

Replayer::Replayer() : m_Impl(std::make_unique<Impl>()) {}
Replayer::~Replayer() = default;

const RecordHeader& Replayer::Header() const { return m_Impl->header; }
// The frame of the end line, which is the frame count when the recording finished; 0 until a
// record is loaded.
long Replayer::Frames() const { return static_cast<long>(m_Impl->frames); }

bool Replayer::Load(const std::filesystem::path& file, const std::string& version, std::string& error) {
    std::string text, reason;
    const std::string name = file.string();
    switch (engine::DataFolder::ReadFile(file, kMaxRecordBytes, text, reason)) {
        case engine::DataFolder::ReadStatus::Missing: error = "cannot read the record " + name + ": no such file"; return false;
        case engine::DataFolder::ReadStatus::Failed:
            // The shift turns bytes into whole MiB for the message: 1048576 >> 20 is 1.
            if (reason == engine::DataFolder::kTooLarge) reason = "it is larger than " + std::to_string(kMaxRecordBytes >> 20) + " MiB";
            error = "cannot read the record " + name + ": " + reason;
            return false;
        case engine::DataFolder::ReadStatus::Ok: break;
    }
    return LoadText(text, file.filename().string(), version, error);
}

// Reads line by line and stops at the first fault. The lists are appended to and never cleared, so
// a Replayer takes one record, and only a true return means it holds all of it.
bool Replayer::LoadText(std::string_view text, const std::string& fileName, const std::string& version, std::string& error) {
    Impl& d = *m_Impl;
    std::size_t lineNo = 0, pos = 0;
    bool ended = false;
    std::uint64_t lastFrame = 0;
    // Always returns false, so a check can set the error and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "the record " + fileName + " is damaged: line " + std::to_string(lineNo) + " " + why;
        return false;
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line break runs to the end of the text; pos then lands one past
        // the size and the loop ends.
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo > kMaxRecordLines)
            return fail("is past the most lines a record may have (" + std::to_string(kMaxRecordLines) + ")");
        if (line.size() > kMaxRecordLineBytes)
            return fail("is longer than " + std::to_string(kMaxRecordLineBytes) + " bytes");
        // Blank lines are counted before they are skipped, so messages give the line number an
        // editor shows. They may also follow the end line, as this test comes first.
        if (line.empty()) continue;
        if (ended) return fail("follows the end line");
        if (Depth(line) > kMaxLineDepth) return fail("nests too deep");
        // With exceptions turned off a syntax error gives a discarded value, tested on the next
        // line.
        const json j = json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("is not a JSON object");
        if (lineNo == 1) {
            const auto format = j.find("pibbet_record");
            if (format == j.end()) return fail("is not the header of a Pibbet record");
            if (!format->is_number_integer() || format->get<long long>() != kFormat)
                return fail("is a record format this program cannot read");
            const auto v = j.find("version");
            const auto seed = j.find("seed");
            const auto dt = j.find("dt");
            const auto tv = j.find("tv");
            const auto dev = j.find("dev");
            const auto autostart = j.find("autostart");
            if (v == j.end() || !v->is_string()) return fail("needs a text \"version\"");
            // The parser stores whole numbers without a sign as unsigned, so -1 and 1.0 both fail
            // here before the range is looked at.
            if (seed == j.end() || !seed->is_number_unsigned() || seed->get<std::uint64_t>() > 0xffffffffull)
                return fail("needs a whole number \"seed\" from 0 to 4294967295");
            if (dt == j.end() || !FrameTimeFits(*dt, false)) return fail("needs a frame time \"dt\" between 0 and 1");
            if (tv == j.end() || !tv->is_boolean()) return fail("needs true or false \"tv\"");
            if (dev == j.end() || !dev->is_boolean()) return fail("needs true or false \"dev\"");
            if (autostart == j.end() || !autostart->is_boolean()) return fail("needs true or false \"autostart\"");
            // All seven fields were found above, so any other size means there is something extra.
            if (j.size() != 7) return fail("holds fields a header has not");
            d.header.version = v->get<std::string>();
            // The file may be whole, so this error does not call it damaged. Another version may
            // well compute another state from the same input.
            if (d.header.version != version) {
                error = "the record " + fileName + " was made by pibbet " + Printable(d.header.version, 40) +
                        "; this is pibbet " + version + ", which plays only its own records";
                return false;
            }
            d.header.seed = seed->get<std::uint32_t>();
            d.header.dt = dt->get<float>();
            d.header.tv = tv->get<bool>();
            d.header.dev = dev->get<bool>();
            d.header.autostart = autostart->get<bool>();
            continue;
        }
        const auto frame = j.find("frame");
        if (frame == j.end() || !frame->is_number_unsigned() || frame->get<std::uint64_t>() > kMaxRecordFrames)
            return fail("needs a whole number \"frame\" from 0 to " + std::to_string(kMaxRecordFrames));
        const std::uint64_t f = frame->get<std::uint64_t>();
        // Equal frames are fine, since one frame can hold many lines: 5, 5, 7 passes and a 6 after
        // that fails.
        if (f < lastFrame) return fail("goes back to frame " + std::to_string(f) + " after " + std::to_string(lastFrame));
        lastFrame = f;
        // The first key found in this chain decides the kind of line. Each branch then refuses
        // extra fields, so a line cannot be two kinds at once.
        if (j.contains("event")) {
            Impl::Entry e{f, false, {}, {}};
            if (std::string why = Impl::ReadEvent(j, e.event); !why.empty()) return fail(why);
            d.entries.push_back(std::move(e));
        } else if (const auto s = j.find("script"); s != j.end()) {
            if (j.size() != 2) return fail("holds more than a frame and a script event");
            // Checked before it is stored, so a bad script event is refused at load and not in the
            // middle of a run.
            if (std::string why = engine::Script::Check(*s); !why.empty()) return fail("script event " + why);
            d.entries.push_back({f, true, {}, *s});
        } else if (const auto dt = j.find("dt"); dt != j.end()) {
            if (j.size() != 2 || !FrameTimeFits(*dt, true)) return fail("needs a frame time \"dt\" between 0 and 1");
            d.times.emplace_back(f, dt->get<float>());
        } else if (const auto h = j.find("hash"); h != j.end()) {
            // Only the length is checked; the digits are later compared as text with what Hex
            // writes, in lower case.
            if (j.size() != 2 || !h->is_string() || h->get_ref<const std::string&>().size() != 16)
                return fail("needs a 16-digit \"hash\"");
            d.hashes.emplace_back(f, h->get<std::string>());
        } else if (const auto e = j.find("end"); e != j.end()) {
            if (j.size() != 2 || !e->is_string()) return fail("needs the summary as \"end\"");
            d.frames = f;
            d.summary = e->get<std::string>();
            ended = true;
        } else {
            return fail("is no event, frame time, hash or end line");
        }
    }
    if (lineNo == 0) {
        error = "the record " + fileName + " is empty";
        return false;
    }
    // Finish writes the end line last, so its absence shows that the recording stopped early or
    // the file lost its tail.
    if (!ended) {
        error = "the record " + fileName + " is damaged: it has no end line (cut short?)";
        return false;
    }
    return true;
}

float Replayer::FrameTime(std::uint64_t frame) const {
    const auto& times = m_Impl->times;
    // Finds the first entry at or after the frame. With times for 120 and 300, frame 120 gets its
    // own, while 121 lands on 300, does not match and takes the header's. Should a frame be listed
    // twice, the first counts.
    const auto it = std::lower_bound(times.begin(), times.end(), frame,
                                     [](const std::pair<std::uint64_t, float>& p, std::uint64_t f) { return p.first < f; });
    return it != times.end() && it->first == frame ? it->second : m_Impl->header.dt;
}

// Call it after a successful load. The hooks capture the Impl by reference and the destructor
// removes them, so the world must outlive the Replayer.
void Replayer::Attach(engine::World& world, bool checkHashes) {
    Impl& d = *m_Impl;
    d.world = &world;
    // Queued ahead of the input system's dispatch, which keeps their order.
    d.inputHook = world.AddHook(engine::FrameStage::Input, [&d, &world] {
        const std::uint64_t frame = world.GetTime().frameCount;
        // Uses <= and not ==, so an entry whose frame has already gone by is delivered late and
        // does not block all those after it.
        while (d.next < d.entries.size() && d.entries[d.next].frame <= frame) {
            const Impl::Entry& e = d.entries[d.next++];
            if (e.script) engine::Script::Fire(e.scriptEvent);
            else engine::InputSystem::Of(world).Queue(e.event);
        }
    }, -1000);
    // Without the hash hook no divergence is ever noted, and Verdict has only the summary to
    // compare.
    if (!checkHashes) return;
    d.hashHook = world.AddHook(engine::FrameStage::EndOfFrame, [&d, &world] {
        // Only the first divergence is kept, because later states build on the wrong one and would
        // differ too.
        if (d.divergedAt != 0 || !d.ticker.Tick(world.GetTime().time)) return;
        const std::uint64_t frame = world.GetTime().frameCount;
        while (d.nextHash < d.hashes.size() && d.hashes[d.nextHash].first < frame) ++d.nextHash;
        // The cursor now stands on the first hash of this frame or a later one, or at the end.
        // With hashes at 60 and 120, a tick at 120 finds its own; a tick at 121 has passed both
        // and is reported as having no check.
        const auto it = d.hashes.begin() + static_cast<std::ptrdiff_t>(d.nextHash);
        const std::string mine = Hex(RunStateHash(world));
        if (it != d.hashes.end() && it->first == frame && it->second == mine) return;
        d.divergedAt = frame;
        std::ostringstream why;
        why << "the replay diverges at frame " << frame << " (game time " << static_cast<long>(world.GetTime().time)
            << " s): state " << mine << ", recorded "
            << (it != d.hashes.end() && it->first == frame ? it->second : std::string("no check at this frame"));
        d.divergence = why.str();
        engine::Log::Error("Replay: ", d.divergence);
    }, 1000);
}

std::string Replayer::Verdict(const std::string& summary) const {
    const Impl& d = *m_Impl;
    // A divergence during the run comes first, since it names the earliest frame known to differ
    // and a different summary is often just its result. An empty text means the replay matched.
    if (!d.divergence.empty()) return d.divergence;
    if (summary != d.summary) return "the replay ends apart from the recording: recorded \"" + Printable(d.summary, 1000) + "\"";
    return {};
}

}  // namespace Tarnwick::App
