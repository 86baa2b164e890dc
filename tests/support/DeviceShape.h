#pragma once
// Makes the program take itself for a device of one shape (a TV or not, a
// screen of width x height) for a scope, and puts back the device it found:
// a test that runs as a TV must not leave the next test on one.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Application.h"

namespace testsupport {

// One screen a parameterised test runs on; its name becomes the test's.
struct Screen {
    const char* name;
    int width, height;
    bool tv;
};

inline std::string ScreenName(const ::testing::TestParamInfo<Screen>& info) { return info.param.name; }

class DeviceShape {
public:
    DeviceShape(bool tv, int width, int height)
        : m_Saved(engine::Application::Get()),
          m_Width(engine::Application::ScreenWidth()),
          m_Height(engine::Application::ScreenHeight()) {
        engine::Application::Info info = m_Saved;
        info.tvDevice = tv;
        engine::Application::Configure(info);
        engine::Application::SetScreenSize(width, height);
    }
    explicit DeviceShape(const Screen& screen) : DeviceShape(screen.tv, screen.width, screen.height) {}
    ~DeviceShape() {
        engine::Application::Configure(m_Saved);
        engine::Application::SetScreenSize(m_Width, m_Height);
    }
    DeviceShape(const DeviceShape&) = delete;
    DeviceShape& operator=(const DeviceShape&) = delete;

private:
    engine::Application::Info m_Saved;
    int m_Width, m_Height;
};

}  // namespace testsupport
