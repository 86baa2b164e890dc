// What the browser's C library lacks and the engine links.
#ifdef __EMSCRIPTEN__
#include <spawn.h>

#include <cerrno>

// No processes in a page: the program opens addresses through the page
// itself (Application::Info::openAddress), so this is never reached there.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
#endif
