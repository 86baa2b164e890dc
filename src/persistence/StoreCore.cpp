/*
 * Maps root, folder and key to a file and moves JSON text between that file and the two Storage
 * classes, scrambled on the way if asked. SaveText scrambles before it writes, while LoadText
 * hands back the raw text, which Decode in the header unscrambles and parses, calling
 * ReportUnparsable when that fails. Filesystem errors end in an error_code or a log line, so
 * callers get a bool or nothing. No state is kept between calls: root, folder, key and the
 * scramble flag arrive with each one.
 */
#include "persistence/StoreCore.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

namespace VoskGames::detail {
namespace {
// Any value works; it only matters if scrambling is ever switched on.
constexpr std::uint16_t kScrambleKey = 0x6B2D;

// A record is a few dozen bytes; anything this large is damage.
constexpr std::size_t kMaxRecordBytes = 1u << 20;


// UTF-8 to 16-bit units. Encoded surrogates (which scrambling produces) are
// taken as they are, so scrambled text unscrambles exactly; other bytes
// that are not UTF-8 become U+FFFD.
std::vector<std::uint16_t> ToUnits(std::string_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char b = byte(i);
        std::uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        std::size_t need = 0;
        // Smallest code point that needs this many bytes; anything below it is an over-long form
        // and is refused further down.
        std::uint32_t min = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            // The lead byte gives the top bits and the number of continuation bytes. For E2 82 AC,
            // cp starts at 2, becomes 0x82 after the second byte and 0x20AC after the third.
            need = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            need = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            need = 3, cp = b & 0x07, min = 0x10000;
        }
        if (need > 0) {
            // Tested before any continuation byte is read, so a sequence cut off by the end of the
            // text is not read past its end.
            bool ok = i + need < text.size();
            if (ok) {
                for (std::size_t k = 1; k <= need; ++k) {
                    if ((byte(i + k) & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    cp = (cp << 6) | (byte(i + k) & 0x3F);
                }
            }
            if (ok && cp >= min && cp <= 0x10FFFF) {
                length = need + 1;
            } else {
                // `length` stays 1, so only the lead byte is replaced and the next byte is tried
                // as a new lead. C0 80 decodes to 0, below the minimum of 0x80, and yields two
                // U+FFFD, one for each byte.
                cp = 0xFFFD;
            }
        }
        // Code points past 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // top ten bits give D83D and low ten bits DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
        i += length;
    }
    return units;
}

// Has no surrogate check on purpose of the round trip: a lone D83D is written as ED A0 BD, which
// ToUnits reads back as the same unit. Callers must pass at most 0x10FFFF, the most that four
// bytes are used for here.
void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// 16-bit units back to UTF-8; a unit that is half of a pair without its
// other half is written on its own, so nothing is lost.
std::string FromUnits(const std::vector<std::uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        // The bounds test comes before the look at the next unit, so a high half at the very end
        // falls through to the single-unit branch. D83D DE00 joins to 0x1F600, and the extra
        // increment skips the low half already used.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else {
            AppendCodePoint(out, u);
        }
    }
    return out;
}
}  // namespace

std::string Describe(std::string_view root, std::string_view folder, std::string_view key) {
    std::string name(root);
    name += '/';
    name += folder;
    name += '/';
    name += key;
    return name;
}

std::string StorePath(std::string_view root) { return (engine::DataFolder::Path() / root).string(); }

// Joined as text because the path operator / drops its left side when the right side is absolute.
std::string FilePath(std::string_view root, std::string_view folder, std::string_view key) {
    std::string file = StorePath(root);
    file += '/';
    file += folder;
    file += '/';
    file += key;
    return file;
}

std::string Scramble(bool encrypt, std::string_view data) {
    // With scrambling off the bytes pass through untouched; invalid UTF-8 is replaced only on the
    // scrambling path, through ToUnits.
    if (!encrypt) return std::string(data);
    std::vector<std::uint16_t> units = ToUnits(data);
    for (auto& u : units) u = static_cast<std::uint16_t>(u ^ kScrambleKey);
    return FromUnits(units);
}

void SaveText(std::string_view root, bool encrypt, const std::string& json, std::string_view folder,
              std::string_view key) {
    if (json.empty()) {
        engine::Log::Warning("Cannot save ", Describe(root, folder, key),
                             ": a value has no JSON form (not a finite number); the old file is kept");
        return;
    }
    // The error_code overload keeps a failed creation from throwing; the write is attempted either
    // way.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(StorePath(root) + "/" + std::string(folder)), ec);
    engine::DataFolder::WriteFileAtomic(FilePath(root, folder, key), Scramble(encrypt, json));
}

bool LoadText(std::string_view root, std::string_view folder, std::string_view key, std::string& text) {
    std::string reason;
    switch (engine::DataFolder::ReadFile(FilePath(root, folder, key), kMaxRecordBytes, text, reason,
                                         engine::DataFolder::Links::Refuse)) {
        // No log line here, since a record that has not been saved yet takes this path on an
        // ordinary load.
        case engine::DataFolder::ReadStatus::Missing: return false;
        case engine::DataFolder::ReadStatus::Failed:
            engine::Log::Warning("Record ", Describe(root, folder, key), " cannot be read (", reason,
                                 "); using the default");
            return false;
        case engine::DataFolder::ReadStatus::Ok: break;
    }
    if (text.empty()) {
        engine::Log::Warning("Record ", Describe(root, folder, key), " is empty; using the default");
        return false;
    }
    return true;
}

// Takes the reason from engine::Json::LastError(), so call it right after the failed FromString,
// as Decode does, with no other parse between. With `inFile` false the disk is left alone, which
// suits text that was handed in directly.
void ReportUnparsable(std::string_view root, std::string_view folder, std::string_view key, bool inFile) {
    std::string moved;
    if (inFile) {
        std::string aside;
        // `aside` serves both outcomes: the new place when the move works, the reason when it does
        // not.
        moved = engine::DataFolder::MoveAside(FilePath(root, folder, key), aside)
                    ? "; moved aside to " + aside
                    : "; it could not be moved aside (" + aside + ")";
    }
    engine::Log::Warning("Record ", Describe(root, folder, key), " is corrupt (", engine::Json::LastError(), ")", moved,
                         "; using the default");
}

bool Delete(std::string_view root, std::string_view folder, std::string_view key) {
    std::error_code ec;
    const std::filesystem::path file(FilePath(root, folder, key));
    // symlink_status looks at the entry itself rather than what it points to, so a link, a
    // directory or a missing file gives false and nothing is removed.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return false;
    return std::filesystem::remove(file, ec) && !ec;
}

bool DeleteAll(std::string_view root, std::string_view folder) {
    std::error_code ec;
    const std::filesystem::path dir(StorePath(root) + "/" + std::string(folder));
    std::filesystem::remove_all(dir, ec);
    // remove_all takes the folder itself along with its contents, so it has to be made again.
    std::filesystem::create_directories(dir, ec);
    return true;
}

}  // namespace VoskGames::detail
