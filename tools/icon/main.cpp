// Writes the game's icon as a PNG, for the desktop's launcher and the package:
//   pibbet-icon SIZE FILE
#include <charconv>
#include <iostream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "art/GameIcon.h"

// Returns 0 when the icon is written, 1 when the file can't be written and 2 when the arguments
// are wrong, so a calling script can tell them apart.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pibbet-icon SIZE FILE\n";
        return 2;
    }
    const std::string text = argv[1];
    int size = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // from_chars stops at the first character it can't use: "64px" yields 64 without an error, and
    // only the comparison with the end refuses it.
    if (ec != std::errc() || end != text.data() + text.size() || size < 8 || size > 1024) {
        std::cerr << "pibbet-icon: SIZE must be a whole number of pixels from 8 to 1024, not '" << text << "'\n";
        return 2;
    }
    const auto pixels = Tarnwick::Art::GameIcon(size);
    // Four bytes a pixel in unpadded rows, so 64 pixels make a 256-byte row.
    if (!stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4)) {
        std::cerr << "pibbet-icon: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
