# Refuses quoted includes of project folders a library does not link.
# Arguments (comma-separated lists): LIBRARY, ALLOWED (include prefixes the
# library may use), FILES (its headers and sources), SOURCE_DIR, STAMP.
# Prefixes of the project are the top folders under src/ and the engine areas
# under src/platform/; anything else in quotes (a third-party header) passes.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" files "${FILES}")
set(errors)
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    if(path MATCHES "^platform/backend/([a-z]+)/")
      set(prefix "platform/backend/${CMAKE_MATCH_1}/")
    elseif(path MATCHES "^platform/([a-z]+)/")
      set(prefix "platform/${CMAKE_MATCH_1}/")
    elseif(path MATCHES "^([a-z]+)/")
      set(prefix "${CMAKE_MATCH_1}/")
    else()
      continue()
    endif()
    if(NOT EXISTS ${SOURCE_DIR}/src/${prefix})
      continue()
    endif()
    if(NOT prefix IN_LIST allowed)
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
      list(APPEND errors "  ${rel} includes \"${path}\", but ${LIBRARY} does not link the library of ${prefix}")
    endif()
  endforeach()
endforeach()
if(errors)
  list(JOIN errors "\n" text)
  message(FATAL_ERROR "Layering: ${LIBRARY} includes folders it does not link:\n${text}\n"
    "Link the lower library (if the order in docs/ARCHITECTURE.md allows it), or let the lower "
    "side raise an event or own a small interface.")
endif()
file(TOUCH ${STAMP})
