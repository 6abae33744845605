cmake_minimum_required(VERSION 3.25)
# The programs' libraries hold no test code: fails when a source or header outside the
# tests (tests/, fuzz/, testsupport/, bench/) includes a header of testsupport/, declares a
# stand-in, scripted double or test frame, or when a folder of stand-ins comes back.
#   cmake -DROOT=<source root> -P <this>
file(GLOB_RECURSE sources ${ROOT}/*.h ${ROOT}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^${ROOT}/(build[^/]*|testsupport|bench|\\.[^/]*)/")
list(FILTER sources EXCLUDE REGEX "/(tests|fuzz|testing)/")
set(faults)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines
       REGEX "^#include \"(testsupport/|[^\"]*standins?/)|^(class|struct) +[A-Z_]* *[A-Za-z]*(StandIn|Standin|TestHost|Scripted[A-Z][A-Za-z]*)[A-Za-z]*( |$|:)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${ROOT} ${source})
    list(APPEND faults "${name}: ${line}")
  endforeach()
endforeach()
foreach(source IN LISTS sources)
  if(source MATCHES "/standins?/")
    file(RELATIVE_PATH name ${ROOT} ${source})
    list(APPEND faults "${name}: in a folder of stand-ins")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Test code in the programs' sources (it belongs in testsupport/ or tests/):\n  ${text}")
endif()
