// The main() of every test program. Before any test runs, the data folder
// default is pointed at a fresh temporary folder, so a test that forgets to
// choose one can never read or overwrite a player's saves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    const auto home = std::filesystem::temp_directory_path() / ("pibbet-tests-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    setenv("XDG_DATA_HOME", home.c_str(), /*overwrite=*/1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(home, ec);
    return result;
}
