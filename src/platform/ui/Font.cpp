#include "platform/ui/Font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#if !defined(__EMSCRIPTEN__) && __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define PIBBET_MAP_FONTS 1
#endif

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/core/Log.h"
#include "platform/core/Resources.h"

#ifdef PIBBET_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

namespace engine {

namespace {
// A face's bytes: the file mapped where the system can (only the tables and
// glyphs text asks for are ever paged in; a face is most of a megabyte, and
// reading it whole cost about half a millisecond of every start), else read.
class FontBytes {
public:
    FontBytes() = default;
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;
    ~FontBytes() { Clear(); }

    bool Load(const std::filesystem::path& file);
    void Clear();
    const unsigned char* Data() const { return m_Mapped ? m_Mapped : m_Read.data(); }
    std::size_t Size() const { return m_Mapped ? m_MappedSize : m_Read.size(); }

private:
    bool Read(const std::filesystem::path& file);
    const unsigned char* m_Mapped = nullptr;
    std::size_t m_MappedSize = 0;
    std::vector<unsigned char> m_Read;
};
}  // namespace

struct Font::Impl {
    FontBytes data;
    stbtt_fontinfo info{};
    float scale = 1.f;
};

namespace {
const char* FileName(FontFace face) { return face == FontFace::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

// The faces the game ships (beside its other files, or where PIBBET_FONT_DIR
// points) come first, so the interface looks the same on every machine.
std::vector<std::filesystem::path> ShippedFiles(FontFace face) {
    std::vector<std::filesystem::path> files;
    if (const char* dir = std::getenv("PIBBET_FONT_DIR"); dir && *dir) files.push_back(std::filesystem::path(dir) / FileName(face));
    if (const auto& folder = Resources::Folder(); !folder.empty()) files.push_back(folder / "fonts" / FileName(face));
    return files;
}

#ifdef PIBBET_FONTCONFIG
// fontconfig is opened only when a shipped face is missing: a start with the
// game's own faces (every installed game, every headless run) never loads it
// and the libraries it brings, about half a millisecond of every start.
struct Fontconfig {
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcNameParse) nameParse = nullptr;
    decltype(&FcPatternAddBool) patternAddBool = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
};

const Fontconfig* OpenFontconfig() {
    static const Fontconfig calls = [] {
        Fontconfig fc;
        void* lib = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            Log::Warning("fontconfig cannot be opened (", why ? why : "no reason given", "); only the game's own faces are used");
            return fc;
        }
        auto find = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            return fn != nullptr;
        };
        const bool all = find(fc.initLoadConfigAndFonts, "FcInitLoadConfigAndFonts") && find(fc.nameParse, "FcNameParse") &&
                         find(fc.patternAddBool, "FcPatternAddBool") && find(fc.configSubstitute, "FcConfigSubstitute") &&
                         find(fc.defaultSubstitute, "FcDefaultSubstitute") && find(fc.fontMatch, "FcFontMatch") &&
                         find(fc.patternGetString, "FcPatternGetString") && find(fc.patternDestroy, "FcPatternDestroy");
        if (!all) {
            Log::Warning("fontconfig lacks a call the game uses; only the game's own faces are used");
            return Fontconfig{};
        }
        return fc;
    }();
    return calls.initLoadConfigAndFonts ? &calls : nullptr;
}

// Without shipped faces, the system's own choice for the family (the same
// faces where the distribution has them, its closest match elsewhere).
std::filesystem::path SystemFile(FontFace face) {
    const Fontconfig* fc = OpenFontconfig();
    if (!fc) return {};
    // Loading the configuration and its font list is the slow part of a
    // lookup (tens of milliseconds at start-up): both faces share one.
    static FcConfig* const config = fc->initLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pattern = fc->nameParse(reinterpret_cast<const FcChar8*>(face == FontFace::Bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
    std::filesystem::path file;
    if (pattern) {
        // stb_truetype reads outline faces only; bitmap faces would match too.
        fc->patternAddBool(pattern, FC_OUTLINE, FcTrue);
        fc->configSubstitute(config, pattern, FcMatchPattern);
        fc->defaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->fontMatch(config, pattern, &result)) {
            FcChar8* name = nullptr;
            if (fc->patternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name) {
                file = reinterpret_cast<const char*>(name);
            }
            fc->patternDestroy(match);
        }
        fc->patternDestroy(pattern);
    }
    return file;
}
#endif

}  // namespace

// Shorter than a font's table directory: nothing stb_truetype could read.
constexpr std::size_t kSmallestFace = 12;

bool FontBytes::Load(const std::filesystem::path& file) {
    Clear();
#ifdef PIBBET_MAP_FONTS
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(kSmallestFace)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            ::close(fd);
            m_Mapped = static_cast<const unsigned char*>(at);
            m_MappedSize = size;
            return true;
        }
    }
    ::close(fd);
    // Not a file that maps (a pipe, a special file system): read it instead.
#endif
    return Read(file);
}

bool FontBytes::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // In one read of the file's size: byte by byte through a stream iterator
    // a face of several hundred kilobytes took milliseconds.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    m_Read.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(m_Read.data()), size)) {
        m_Read.clear();
        return false;
    }
    return m_Read.size() >= kSmallestFace;
}

void FontBytes::Clear() {
#ifdef PIBBET_MAP_FONTS
    if (m_Mapped) ::munmap(const_cast<unsigned char*>(m_Mapped), m_MappedSize);
#endif
    m_Mapped = nullptr;
    m_MappedSize = 0;
    m_Read.clear();
}

// The first call, for either face, constructs both, so it carries the cost of reading two files.
Font& Font::Get(FontFace face) {
    static Font regular(FontFace::Regular);
    static Font bold(FontFace::Bold);
    return face == FontFace::Bold ? bold : regular;
}

Font::Font(FontFace face) : m_Impl(std::make_unique<Impl>()) {
    auto read = [this](const std::filesystem::path& file) {
        if (!m_Impl->data.Load(file)) return false;
        const int offset = stbtt_GetFontOffsetForIndex(m_Impl->data.Data(), 0);
        if (offset >= 0 && stbtt_InitFont(&m_Impl->info, m_Impl->data.Data(), offset)) return true;
        Log::Warning("Font file ", file.string(), " is not a face this game can read; trying the next");
        m_Impl->data.Clear();
        return false;
    };
    std::filesystem::path used;
    for (const auto& file : ShippedFiles(face)) {
        if (read(file)) {
            used = file;
            break;
        }
    }
#ifdef PIBBET_FONTCONFIG
    // The system is asked only when no shipped face could be read.
    if (used.empty()) {
        if (std::filesystem::path system = SystemFile(face); !system.empty() && read(system)) used = system;
    }
#endif
    if (used.empty()) {
        m_Impl->data.Clear();
        Log::Warning("Font ", FileName(face),
                     " not found (neither shipped with the game nor known to fontconfig); text will not be drawn");
        return;
    }
    Log::Info("Font ", FileName(face), ": ", used.string());
    m_Loaded = true;
    m_Impl->scale = stbtt_ScaleForPixelHeight(&m_Impl->info, kRasterSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_Impl->info, &ascent, &descent, &gap);
    m_Ascent = static_cast<float>(ascent) * m_Impl->scale;
    m_Descent = static_cast<float>(descent) * m_Impl->scale;
    m_LineGap = static_cast<float>(gap) * m_Impl->scale;
}

Font::~Font() = default;

// The returned reference survives later insertions, since unordered_map does not move its elements
// when it grows.
const Glyph& Font::GlyphOf(char32_t codepoint) {
    if (auto it = m_Glyphs.find(codepoint); it != m_Glyphs.end()) return it->second;
    Glyph g;
    if (!m_Loaded) {
        // 48 * 0.6 gives 28.8 pixels for every character; the empty region draws nothing.
        g.advance = kRasterSize * 0.6f;
        return m_Glyphs.emplace(codepoint, g).first->second;
    }
    const int index = stbtt_FindGlyphIndex(&m_Impl->info, static_cast<int>(codepoint));
    // Index 0 means the face lacks the character. Excluding '?' here ends the recursion: a face
    // without '?' goes on to use its own glyph 0. The copied fallback shares the atlas region of
    // '?', so missing characters take no extra space.
    if (index == 0 && codepoint != U'?') {
        const Glyph& fallback = GlyphOf(U'?');
        return m_Glyphs.emplace(codepoint, fallback).first->second;
    }
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_Impl->info, index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * m_Impl->scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float scale = m_Impl->scale;
    stbtt_GetGlyphBitmapBoxSubpixel(&m_Impl->info, index, scale, scale, 0.f, 0.f, &x0, &y0, &x1, &y1);
    // Blanks such as the space have an empty box; they keep their advance but take no atlas area.
    if (x1 > x0 && y1 > y0) {
        x0 -= kPadding;
        y0 -= kPadding;
        x1 += kPadding;
        y1 += kPadding;
        const int w = x1 - x0, h = y1 - y0;
        stbtt_fontinfo* info = &m_Impl->info;
        g.region = UIAtlas::Get().Add(w, h, [info, index, scale](std::uint8_t* out, int width, int height) {
            int sw = 0, sh = 0, ox = 0, oy = 0;
            // The outline has value 128 and each texel of distance changes it by 128 / 8 = 16, so
            // 4 texels outside reads 64 and the padding's outer edge reaches 0.
            unsigned char* sdf = stbtt_GetGlyphSDF(info, scale, index, kPadding, 128,
                                                   128.f / static_cast<float>(kPadding), &sw, &sh, &ox, &oy);
            if (!sdf) return;
            // stb writes the top row first; the atlas keeps row 0 at the bottom.
            for (int y = 0; y < height && y < sh; ++y) {
                for (int x = 0; x < width && x < sw; ++x) out[(height - 1 - y) * width + x] = sdf[y * sw + x];
            }
            stbtt_FreeSDF(sdf, nullptr);
        });
        g.region.spread = static_cast<float>(kPadding);
        // stb's y axis points down, so the two y values swap and change sign: y0 = -43 and y1 = 8
        // become a box from -8 to 43.
        g.boxMin = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
        g.boxMax = Vec2(static_cast<float>(x1), static_cast<float>(-y0));
    }
    return m_Glyphs.emplace(codepoint, g).first->second;
}

float Font::Kerning(char32_t a, char32_t b) const {
    if (!m_Loaded) return 0.f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&m_Impl->info, static_cast<int>(a), static_cast<int>(b))) *
           m_Impl->scale;
}

// The caller must make sure that i is below text.size(), as the first byte is read without a
// check.
char32_t NextCodepoint(const std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return U'?';
    }
    // A sequence cut off by the end of the text uses up the rest as one '?': a three-byte lead at
    // index 4 of 6 bytes gives 4 + 2 >= 6.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return U'?';
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = byte(i + static_cast<std::size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Stops on the offending byte instead of skipping it, so a valid character that
            // follows a broken sequence is still decoded.
            i += static_cast<std::size_t>(k);
            return U'?';
        }
        // Each following byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives E9.
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace engine
