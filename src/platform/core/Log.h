#pragma once
// Plain log lines with a level:
//   "info: Open Jetpack", "warning: settings.json is corrupt ...", "error: ..."
// The terminal (standard error) shows warnings and errors, and info lines too
// when verbose. Every line also goes to the log file once one is open
// (logs/pibbet.log in the data folder). A line repeated within a second of
// its first showing is not printed again: one line with the count follows
// when the repeats end. Tests capture lines with LogCapture and assert on
// them; a capture records every line, repeats included.

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);

template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

namespace detail {
// The line being put together: one text per thread, kept from line to line,
// so a log call allocates nothing once a line as long has been written (a
// line repeated every frame costs no allocation). BeginLine is null while a
// line is under way on this thread (a part whose printing logs itself).
std::ostream* BeginLine();
void EndLine(LogLevel level);
}  // namespace detail

template <class... Args>
void WriteParts(LogLevel level, const Args&... args) {
    std::ostream* out = detail::BeginLine();
    if (!out) {
        Write(level, Concat(args...));
        return;
    }
    (*out << ... << args);
    detail::EndLine(level);
}

template <class... Args>
void Info(const Args&... args) { WriteParts(LogLevel::Info, args...); }
template <class... Args>
void Warning(const Args&... args) { WriteParts(LogLevel::Warning, args...); }
template <class... Args>
void Error(const Args&... args) { WriteParts(LogLevel::Error, args...); }

// Text from outside the program (a script, a file) as a line may quote it:
// at most `most` bytes, control characters as '?', so it cannot break the
// one-line form of a message or write escape codes to a terminal.
std::string Printable(std::string_view text, std::size_t most = 200);
// Whether text holds a control character (one Printable would replace).
bool HasControlCharacters(std::string_view text);

// Silences standard error (tests and benchmarks that expect noisy input).
void SetQuiet(bool quiet);
// Info lines on standard error too (--verbose).
void SetVerbose(bool verbose);

// Starts this run's log file, "pibbet.log" in `folder` (made if needed); the
// files of the runs before become "pibbet.1.log" to "pibbet.<keep-1>.log" and
// older ones go. `heading`, when given, is the file's first line as it is
// (what ran: the version and the command line), so a log sent in a bug
// report says where it came from. False, with a warning on the terminal,
// when it cannot be made; the run goes on without a file.
inline constexpr int kKeptRuns = 5;
bool OpenFile(const std::filesystem::path& folder, int keep = kKeptRuns, std::string_view heading = {});
// Ends the file (with any count of repeats still pending).
void CloseFile();
// The file of this run, empty when none is open.
const std::filesystem::path& FilePath();

// Seconds on a steady clock, for telling repeats apart and stamping the file's
// lines. Tests inject their own; an empty function restores the real one.
void SetClock(std::function<double()> clock);
// Writes out the count of repeats still pending.
void Flush();
}  // namespace Log

// While alive, every line is also recorded here. Captures nest; the innermost
// one records. Lines are still printed unless `echo` is false.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_Lines; }
    // Number of lines of `level` whose text contains `fragment`.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    int Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { m_Lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> m_Lines;
    LogCapture* m_Outer = nullptr;
    bool m_Echo;
};

}  // namespace engine
