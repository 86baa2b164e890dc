#include "platform/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_Capture = nullptr;
bool g_Quiet = false;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    bool echo = !g_Quiet;
    if (g_Capture) {
        g_Capture->m_Lines.push_back({level, std::string(text)});
        echo = echo && g_Capture->m_Echo;
    }
    if (echo) {
        std::fprintf(stderr, "%s: %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetQuiet(bool quiet) { g_Quiet = quiet; }

LogCapture::LogCapture(bool echo) : m_Outer(g_Capture), m_Echo(echo) { g_Capture = this; }
LogCapture::~LogCapture() { g_Capture = m_Outer; }

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const auto& line : m_Lines) {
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

}  // namespace engine
