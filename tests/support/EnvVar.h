#pragma once
// Sets an environment variable for a scope and puts the old value back, so a
// test that needs another environment leaves the next test the one it found.

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class EnvVar {
public:
    // A null value unsets the variable for the scope.
    EnvVar(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (m_Old) ::setenv(m_Name, m_Old->c_str(), 1);
        else ::unsetenv(m_Name);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace testsupport
