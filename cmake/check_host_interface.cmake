cmake_minimum_required(VERSION 3.25)
# Outside the run time, programs and libraries reach it only through its host interface
# (Dvrun/host/): its machine, loader, tasks and services may change under them. Fails when
# a source or header of another top-level folder (tests, fuzz targets and benchmarks
# aside, which measure and test the inside) includes a header of those layers.
#   cmake -DROOT=<source root> -P <this>
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(arrows)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR folder MATCHES "^(\\.|build|Dvrun$|bench$|testsupport$)")
    continue()
  endif()
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|fuzz)/")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"Dvrun/(machine|loader|tasks|services)/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name ${ROOT} ${source})
      list(APPEND arrows "${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(arrows)
  list(JOIN arrows "\n  " text)
  message(FATAL_ERROR "Includes past the run time's host interface (use Dvrun/host/):\n  ${text}")
endif()
