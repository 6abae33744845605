cmake_minimum_required(VERSION 3.25)
# The folders of one library or program stand in floors too. Fails when a source or
# header of one of FLOORS (its tests and fuzz targets aside) includes a header of a floor
# after it, or when one of QT_FREE includes a Qt header or one of the folders with windows
# elsewhere (QT_ELSEWHERE). A sub-folder not named belongs to the nearest folder above it
# that is named.
#   cmake -DROOT=<source root> "-DFLOORS=<lowest>;...;<highest>" "-DQT_FREE=<floor>;..."
#         "-DQT_ELSEWHERE=<folder>;..." -P <this>

# The floor a folder belongs to: the longest name in FLOORS that is the folder or holds it.
function(floor_of folder result)
  set(found "")
  foreach(floor IN LISTS FLOORS)
    string(LENGTH "${floor}" length)
    string(LENGTH "${found}" found_length)
    if((folder STREQUAL floor OR folder MATCHES "^${floor}/") AND length GREATER found_length)
      set(found ${floor})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

list(GET FLOORS 0 top)
string(REGEX REPLACE "/.*" "" top "${top}")
file(GLOB_RECURSE sources ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
list(FILTER sources EXCLUDE REGEX "/(tests|fuzz)/")
list(JOIN QT_ELSEWHERE "|" windows)
set(arrows)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name ${ROOT} ${source})
  get_filename_component(folder ${name} DIRECTORY)
  floor_of(${folder} floor)
  list(FIND FLOORS "${floor}" index)
  if(index LESS 0)
    continue()
  endif()
  file(STRINGS ${source} includes REGEX "^#include [\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"(${top}/[^\"]+)/[^/\"]+\"")
      floor_of(${CMAKE_MATCH_1} target_floor)
      list(FIND FLOORS "${target_floor}" target_index)
      if(target_index GREATER index)
        list(APPEND arrows "${name} (${floor}) includes ${target_floor}: ${line}")
      endif()
    elseif(floor IN_LIST QT_FREE AND (line MATCHES "^#include <Q[A-Za-z]*[/>]"
                                      OR (windows AND line MATCHES "^#include \"(${windows})/")))
      list(APPEND arrows "${name} (${floor}, Qt-free) includes Qt: ${line}")
    endif()
  endforeach()
endforeach()
if(arrows)
  list(JOIN arrows "\n  " text)
  message(FATAL_ERROR "Includes that run up the floors of ${top}:\n  ${text}")
endif()
