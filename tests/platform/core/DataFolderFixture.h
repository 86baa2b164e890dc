#pragma once
// Test helpers for anything that touches the data folder: a fresh folder per
// test, files broken in every way we could think of, and a write limit that
// makes the disk "fill up" part-way through a save.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DataFolder.h"
#include "platform/core/Settings.h"

namespace testsupport {

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names of every entry in `folder`, hidden ones included.
inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh, empty data folder for each test, removed afterwards. The settings
// store is reloaded from it, so no test sees another's keys.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        m_Root = std::filesystem::temp_directory_path() /
                 ("pibbet-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        engine::DataFolder::Set(m_Root);
        engine::Settings::Load();
    }
    void TearDown() override {
        std::error_code ec;
        // Restore permissions a case may have taken away, or removal fails.
        for (auto it = std::filesystem::recursive_directory_iterator(m_Root, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(m_Root, ec);
    }
    const std::filesystem::path& Root() const { return m_Root; }

private:
    std::filesystem::path m_Root;
};

// While alive, no file of this process may grow past `bytes`: writes beyond it
// fail with EFBIG, the way a full disk fails a save part-way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limited = m_Old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = SIG_DFL;
};

// Files a load must survive: each yields the caller's default and one log line.
struct HostileFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool needsPermissions = false;  // meaningless when running as root
    bool validSettings = false;     // a sound settings file, though not a sound record
};

inline std::string DeepNesting(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An object with `count` members of distinct names: slow to read when every
// key is checked against the ones before it.
inline std::string ManyMembers(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    return text + "}";
}

inline std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

inline std::vector<HostileFile> HostileFiles(const std::string& validObject) {
    using std::filesystem::path;
    auto bytes = [](std::string text) { return [text](const path& p) { WriteAll(p, text); }; };
    return {
        {"empty", bytes("")},
        {"only spaces", bytes("   \n\t ")},
        {"truncated", bytes(validObject.substr(0, validObject.size() / 2))},
        {"not JSON", bytes("coins=12\n")},
        {"binary noise", bytes(std::string("\x00\x01\xfe\xff\x7f{", 6))},
        {"an array", bytes("[1,2,3]")},
        {"a bare number", bytes("12")},
        {"a string", bytes("\"value\"")},
        {"null", bytes("null")},
        {"member of the wrong type", bytes(R"({"value":"abc"})"), false, true},
        {"member holds an object", bytes(R"({"value":{"value":1}})")},
        {"member holds an array", bytes(R"({"value":[1]})")},
        {"member holds true", bytes(R"({"value":true})")},
        {"number overflows a double", bytes(R"({"value":1e400})")},
        {"number overflows a float", bytes(R"({"value":1e300})")},
        {"integer beyond any float", bytes(R"({"value":1234567890123456789012345678901234567890})")},
        {"NaN literal", bytes(R"({"value":NaN})")},
        {"Infinity literal", bytes(R"({"value":Infinity})")},
        {"deeply nested", bytes("{\"value\":" + DeepNesting(100000) + "}")},
        {"sixty thousand members", bytes(ManyMembers(60000))},
        {"three hundred thousand objects", bytes("[" + Repeated("{},", 300000) + "{}]")},
        {"invalid UTF-8", bytes("{\"value\":\"\xc3\x28\xff\"}")},
        {"trailing garbage", bytes(validObject + "}{")},
        {"very large", bytes("{\"value\":\"" + std::string(10u << 20, 'a') + "\"}")},
        {"a folder", [](const path& p) { std::filesystem::create_directories(p / "inside"); }},
        {"unreadable",
         [](const path& p) {
             WriteAll(p, R"({"value":1})");
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         true},
    };
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace testsupport
