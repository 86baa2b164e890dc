# The browser build (emscripten): WebGL 2 through SDL2 built for the web,
# OpenAL on Web Audio, the data folder on IndexedDB. scripts/web configures it.
# Two programs from the same objects: pibbet (the page's module, scripts/web
# copies it to build/web/) and pibbet_node (the same program under node, for
# the tests' headless runs).
set(PIBBET_WEB_DEPS "" CACHE PATH "Copies of the host's header-only libraries (nlohmann, glm, stb)")

# Exceptions stay on: nlohmann/json and the standard library report through
# them, and emscripten turns them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This C++ library has no <coroutine> header: a shim forwards to the
# compiler's builtins. The header-only copies stand in for /usr/include.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
if(PIBBET_WEB_DEPS)
  include_directories(SYSTEM ${PIBBET_WEB_DEPS}/include)
endif()

# The link of the program: WebGL 2 running the GLSL ES 3.00 shaders as they
# are, the assets and fonts in the module's file system, the main loop as
# the browser's per-frame callback (no ASYNCIFY).
function(pibbet_web_program target flavour)
  # scripts/web cuts the faces down to the game's characters.
  set(faces /usr/share/fonts/truetype/dejavu)
  if(PIBBET_WEB_DEPS AND EXISTS ${PIBBET_WEB_DEPS}/fonts/DejaVuSans.ttf)
    set(faces ${PIBBET_WEB_DEPS}/fonts)
  endif()
  target_link_options(${target} PRIVATE
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -lopenal "-L${PIBBET_WEB_SDL2}/lib")
  # The same layout as an installed game's share/pibbet, at the root of the
  # module's file system (see platform/core/Resources.h).
  set(files
    "${CMAKE_SOURCE_DIR}/assets/segments@/share/pibbet/segments"
    "${CMAKE_SOURCE_DIR}/assets/skins.json@/share/pibbet/skins.json"
    "${faces}/DejaVuSans.ttf@/share/pibbet/fonts/DejaVuSans.ttf"
    "${faces}/DejaVuSans-Bold.ttf@/share/pibbet/fonts/DejaVuSans-Bold.ttf")
  if(flavour STREQUAL "node")
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
    foreach(f IN LISTS files)
      target_link_options(${target} PRIVATE "SHELL:--embed-file ${f}")
    endforeach()
  else()
    target_link_options(${target} PRIVATE -sENVIRONMENT=web -lidbfs.js
      -sEXPORTED_RUNTIME_METHODS=[callMain,FS] -sINVOKE_RUN=0 -sMINIFY_HTML=0
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
    foreach(f IN LISTS files)
      target_link_options(${target} PRIVATE "SHELL:--preload-file ${f}")
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
  endif()
endfunction()
