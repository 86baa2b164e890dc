# What an installed game is, and the same layout in the build tree, so the
# program finds its files the one way in both: from where it is, in
# <its folder or one above>/share/pibbet (see platform/core/Resources.h).
#
#   <prefix>/bin/pibbet
#   <prefix>/share/pibbet/          segments/, skins.json, fonts/, privacy.html, terms.html
#   <prefix>/share/applications/    the launcher entry
#   <prefix>/share/icons/hicolor/   the icon at four sizes, drawn by pibbet-icon
#   <prefix>/share/metainfo/        the software centre's description
include(GNUInstallDirs)

set(PIBBET_APP_ID com.tarnwick.pibbet)
set(PIBBET_RELEASE_DATE 2027-01-02)
set(PIBBET_ICON_SIZES 48 64 128 256)
set(stage ${CMAKE_BINARY_DIR}/share)

# The type faces the interface is drawn in, copied from the system's
# (fonts-dejavu-core) so the game carries its own. PIBBET_SHIPPED_FONTS
# names another folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
set(PIBBET_SHIPPED_FONTS "" CACHE PATH "Folder of the DejaVu Sans faces the game ships")
set(font_dir ${PIBBET_SHIPPED_FONTS})
if(NOT font_dir)
  find_program(PIBBET_FC_MATCH fc-match)
  if(PIBBET_FC_MATCH)
    execute_process(COMMAND ${PIBBET_FC_MATCH} -f "%{file}" "DejaVu Sans:style=Book"
      OUTPUT_VARIABLE regular RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND regular MATCHES "/DejaVuSans\\.ttf$")
      get_filename_component(font_dir ${regular} DIRECTORY)
    endif()
  endif()
endif()
set(shipped_fonts)
if(font_dir AND EXISTS ${font_dir}/DejaVuSans.ttf AND EXISTS ${font_dir}/DejaVuSans-Bold.ttf)
  foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
    configure_file(${font_dir}/${face} ${stage}/pibbet/fonts/${face} COPYONLY)
    list(APPEND shipped_fonts ${stage}/pibbet/fonts/${face})
  endforeach()
  # The faces' licence travels with them.
  foreach(copyright /usr/share/doc/fonts-dejavu-core/copyright ${font_dir}/LICENSE)
    if(EXISTS ${copyright})
      configure_file(${copyright} ${stage}/pibbet/fonts/LICENSE COPYONLY)
      list(APPEND shipped_fonts ${stage}/pibbet/fonts/LICENSE)
      break()
    endif()
  endforeach()
else()
  message(WARNING "DejaVu Sans was not found (install fonts-dejavu-core, or set PIBBET_SHIPPED_FONTS): "
    "the game will ship no faces and use fontconfig's choice at run time")
endif()

# In the build tree the content is linked, not copied: an edited segment is
# played at once, without a build.
file(MAKE_DIRECTORY ${stage}/pibbet)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets/segments ${stage}/pibbet/segments SYMBOLIC)
foreach(pair "assets/skins.json:skins.json" "docs/privacy.html:privacy.html" "docs/terms.html:terms.html")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${from} ${stage}/pibbet/${to} SYMBOLIC)
endforeach()

# The icon, drawn from the game's palette at build time.
add_executable(pibbet-icon ${CMAKE_SOURCE_DIR}/tools/icon/main.cpp)
target_link_libraries(pibbet-icon PRIVATE pibbet_art)
pibbet_warnings(pibbet-icon)
set(icons)
foreach(size IN LISTS PIBBET_ICON_SIZES)
  set(icon ${stage}/icons/hicolor/${size}x${size}/apps/${PIBBET_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/icons/hicolor/${size}x${size}/apps
    COMMAND pibbet-icon ${size} ${icon}
    DEPENDS pibbet-icon
    COMMENT "Drawing the ${size} px icon" VERBATIM)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(pibbet_icons ALL DEPENDS ${icons})

configure_file(${CMAKE_SOURCE_DIR}/packaging/${PIBBET_APP_ID}.metainfo.xml.in
  ${stage}/metainfo/${PIBBET_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PIBBET_APP_ID}.desktop
  ${stage}/applications/${PIBBET_APP_ID}.desktop COPYONLY)

install(TARGETS pibbet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Fixed to share/: the program looks for its files beside bin/, wherever the
# prefix is.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/segments DESTINATION share/pibbet FILES_MATCHING PATTERN "*.json")
install(FILES ${CMAKE_SOURCE_DIR}/assets/skins.json ${CMAKE_SOURCE_DIR}/docs/privacy.html
  ${CMAKE_SOURCE_DIR}/docs/terms.html DESTINATION share/pibbet)
if(shipped_fonts)
  install(FILES ${shipped_fonts} DESTINATION share/pibbet/fonts)
endif()
install(FILES ${stage}/applications/${PIBBET_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${stage}/metainfo/${PIBBET_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size IN LISTS PIBBET_ICON_SIZES)
  install(FILES ${stage}/icons/hicolor/${size}x${size}/apps/${PIBBET_APP_ID}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(PIBBET_TESTS)
  # Installs into a temporary prefix and runs the game from there.
  add_test(NAME install.prefix
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(install.prefix PROPERTIES TIMEOUT 300)
endif()

# A Debian package of the same (scripts/package builds it).
set(CPACK_PACKAGE_NAME pibbet)
set(CPACK_PACKAGE_VENDOR "Tarnwick Games")
set(PIBBET_MAINTAINER "Tarnwick Games <games@tarnwick.invalid>" CACHE STRING "The package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${PIBBET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Endless runner: three lanes, trains, barriers and coins")
set(CPACK_PACKAGE_DESCRIPTION "A bright, low-poly three-lane endless runner: swipe or use the keys to \
change lane, jump and roll, dodge barriers and oncoming trains, collect coins, power-ups and skins.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links, read from the binary by
# dpkg-shlibdeps; the EGL and GL drivers and fontconfig (asked only when the
# shipped faces are missing) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, libfontconfig1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
