# Refuses quoted includes of project folders a library does not link.
# Also refuses a link to a project library none of whose folders the library
# includes: a link that overstates coupling hides the real layering and makes
# every change below relink more than it must.
# Arguments (comma-separated lists): LIBRARY, ALLOWED (include prefixes the
# library may use), LINKED (one "library=prefix|prefix" entry per project
# library it links directly), FILES (its headers and sources), SOURCE_DIR, STAMP.
# Prefixes of the project are the top folders under src/ and the engine areas
# under src/platform/; anything else in quotes (a third-party header) passes.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" linked "${LINKED}")
set(errors)
set(used)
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
    list(APPEND used "${prefix}")
    if(NOT prefix IN_LIST allowed)
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
      list(APPEND errors "  ${rel} includes \"${path}\", but ${LIBRARY} does not link the library of ${prefix}")
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS linked)
  string(REGEX REPLACE "=.*" "" dep "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" dep_prefixes "${entry}")
  string(REPLACE "|" ";" dep_prefixes "${dep_prefixes}")
  set(uses_dep FALSE)
  foreach(prefix IN LISTS dep_prefixes)
    if(prefix IN_LIST used)
      set(uses_dep TRUE)
    endif()
  endforeach()
  if(NOT uses_dep)
    list(APPEND errors "  ${LIBRARY} links ${dep} but includes nothing of ${dep_prefixes}: drop the link")
  endif()
endforeach()
if(errors)
  list(JOIN errors "\n" text)
  message(FATAL_ERROR "Layering: ${LIBRARY} and the libraries it links disagree:\n${text}\n"
    "Link the lower library (if the order in docs/ARCHITECTURE.md allows it), or let the lower "
    "side raise an event or own a small interface.")
endif()
file(TOUCH ${STAMP})
