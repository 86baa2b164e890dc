/*
 * Builds log lines, folds repeats, and passes them to the terminal, the log file and the innermost
 * capture. BeginLine lends out a stream over the calling thread's buffer; EndLine hands the
 * finished text to Write, which records it for the capture, compares it with the last line shown,
 * and then counts it or prints through Emit. The capture, file, clock and fold state are shared by
 * the whole process, only the line buffer is per thread. OpenFile renumbers the older files before
 * it starts a new one.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {
namespace {
LogCapture* g_Capture = nullptr;
bool g_Quiet = false;
bool g_Verbose = false;
std::FILE* g_File = nullptr;
std::filesystem::path g_FilePath;
std::function<double()> g_Clock;

// Repeats are folded against the last line shown: while the same line comes
// again within a second of when it was last shown, it is only counted.
struct Fold {
    bool any = false;
    LogLevel level = LogLevel::Info;
    std::string text;
    double shownAt = 0.0;
    int repeats = 0;
} g_Fold;

constexpr double kFoldSeconds = 1.0;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

// Set when the program loads, so the file's stamps count from its start.
const auto g_Start = std::chrono::steady_clock::now();

double Now() {
    if (g_Clock) return g_Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_Start).count();
}

// `repeats` > 0 adds the count of the line's folded repeats. Printed in
// place, so a count costs no allocation.
void Emit(LogLevel level, std::string_view text, bool toTerminal, double now, int repeats = 0) {
    char count[48] = "";
    if (repeats > 0) std::snprintf(count, sizeof count, " (repeated %d more time%s)", repeats, repeats == 1 ? "" : "s");
    if (toTerminal && (level != LogLevel::Info || g_Verbose)) {
        std::fprintf(stderr, "%s: %.*s%s\n", Prefix(level), static_cast<int>(text.size()), text.data(), count);
    }
    if (g_File) {
        std::fprintf(g_File, "%10.3f %s: %.*s%s\n", now, Prefix(level), static_cast<int>(text.size()), text.data(),
                     count);
    }
}

// `extra` is 1 when the line being written is itself a repeat not yet counted. The count goes out
// at the folded line's level, not that of the line ending the run.
void EmitRepeats(bool toTerminal, double now, int extra = 0) {
    const int n = g_Fold.repeats + extra;
    if (n <= 0) return;
    Emit(g_Fold.level, g_Fold.text, toTerminal, now, n);
    g_Fold.repeats = 0;
}

// Appends to a string whose room is kept between lines.
class LineBuffer : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

struct Line {
    LineBuffer buffer;
    std::ostream out{&buffer};
    bool busy = false;
};

Line& ThisThreadsLine() {
    thread_local Line line;
    return line;
}
}  // namespace

std::ostream* Log::detail::BeginLine() {
    Line& line = ThisThreadsLine();
    if (line.busy) return nullptr;
    line.busy = true;
    line.buffer.text.clear();
    // Each line starts from the stream defaults, as a fresh stream would.
    line.out.clear();
    line.out.flags(std::ios_base::skipws | std::ios_base::dec);
    line.out.precision(6);
    line.out.width(0);
    line.out.fill(' ');
    return &line.out;
}

void Log::detail::EndLine(LogLevel level) {
    Line& line = ThisThreadsLine();
    // Write gets a view into the buffer, so `busy` stays set until it returns: a clock that logs
    // meanwhile gets null from BeginLine and cannot clear the text being read.
    Write(level, line.buffer.text);
    line.busy = false;
}

void Log::Write(LogLevel level, std::string_view text) {
    bool echo = !g_Quiet;
    if (g_Capture) {
        g_Capture->m_Lines.push_back({level, std::string(text)});
        // m_Echo silences only the terminal; an open file still gets the line.
        echo = echo && g_Capture->m_Echo;
    }
    // With nowhere to print, the fold state stays as it was, so a line that was only captured
    // never counts as shown.
    if (!echo && !g_File) return;
    const double now = Now();
    if (g_Fold.any && g_Fold.level == level && g_Fold.text == text) {
        // The same line at 0.0, 0.3, 0.6 and 1.2 seconds prints at 0.0, is counted twice, and at
        // 1.2 prints once more with "(repeated 3 more times)".
        if (now - g_Fold.shownAt < kFoldSeconds) {
            ++g_Fold.repeats;
            return;
        }
        // A second has passed: one line shows this one and those folded.
        g_Fold.shownAt = now;
        if (g_Fold.repeats > 0) {
            EmitRepeats(echo, now, 1);
            return;
        }
        Emit(level, text, echo, now);
        return;
    }
    EmitRepeats(echo, now);
    g_Fold.any = true;
    g_Fold.level = level;
    g_Fold.text.assign(text);
    g_Fold.shownAt = now;
    Emit(level, text, echo, now);
}

void Log::SetQuiet(bool quiet) { g_Quiet = quiet; }
void Log::SetVerbose(bool verbose) { g_Verbose = verbose; }

void Log::SetClock(std::function<double()> clock) {
    g_Clock = std::move(clock);
    // Times from the old clock cannot be compared with the new one's, so folding starts afresh; a
    // pending count is dropped, not printed.
    g_Fold = Fold{};
}

void Log::Flush() {
    EmitRepeats(!g_Quiet, Now());
    if (g_File) std::fflush(g_File);
}

bool Log::OpenFile(const std::filesystem::path& folder, int keep, std::string_view heading) {
    CloseFile();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto numbered = [&](int n) {
        return folder / (n == 0 ? std::string("pibbet.log") : "pibbet." + std::to_string(n) + ".log");
    };
    // With `keep` at 5, pibbet.4.log goes, then 3 becomes 4, and so on down to pibbet.log becoming
    // pibbet.1.log. Working from the highest number down keeps a rename from overwriting a file
    // that has yet to move.
    std::filesystem::remove(numbered(keep - 1), ec);
    for (int n = keep - 2; n >= 0; --n) {
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(numbered(n), ec))) {
            std::filesystem::rename(numbered(n), numbered(n + 1), ec);
        }
    }
    // Like every file the game writes, never through a link.
    const int fd = ::open(numbered(0).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        // Saved first, since close may change errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        Warning("The log file ", numbered(0).string(), " cannot be written: ", std::strerror(error));
        return false;
    }
    // Line by line, so a crash keeps everything up to it.
    std::setvbuf(file, nullptr, _IOLBF, 0);
    if (!heading.empty()) std::fprintf(file, "%.*s\n", static_cast<int>(heading.size()), heading.data());
    g_File = file;
    g_FilePath = numbered(0);
    return true;
}

void Log::CloseFile() {
    if (!g_File) return;
    // Must come while g_File is still set, or the last count would miss the file.
    Flush();
    std::fclose(g_File);
    g_File = nullptr;
    g_FilePath.clear();
}

const std::filesystem::path& Log::FilePath() { return g_FilePath; }

// Captures are chained through m_Outer, so they must end in the reverse of the order they began;
// otherwise g_Capture would be left pointing at one already gone.
LogCapture::LogCapture(bool echo) : m_Outer(g_Capture), m_Echo(echo) { g_Capture = this; }
LogCapture::~LogCapture() { g_Capture = m_Outer; }

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const auto& line : m_Lines) {
        // An empty fragment is found in every text, so giving only a level counts all its lines.
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : m_Lines) {
        if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

namespace {
// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and pass
// as below 0x20.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
}  // namespace

std::string Log::Printable(std::string_view text, std::size_t most) {
    std::string out(text.substr(0, most));
    for (char& c : out) {
        if (IsControl(c)) c = '?';
    }
    return out;
}

bool Log::HasControlCharacters(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

}  // namespace engine
