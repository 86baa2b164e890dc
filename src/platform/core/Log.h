#pragma once
// Plain log lines with a level, written to standard error:
//   "info: Open Jetpack", "warning: settings.json is corrupt ...", "error: ..."
// Tests capture lines with LogCapture and assert on them.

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

template <class... Args>
void Info(const Args&... args) { Write(LogLevel::Info, Concat(args...)); }
template <class... Args>
void Warning(const Args&... args) { Write(LogLevel::Warning, Concat(args...)); }
template <class... Args>
void Error(const Args&... args) { Write(LogLevel::Error, Concat(args...)); }

// Silences standard error (tests and benchmarks that expect noisy input).
void SetQuiet(bool quiet);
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
