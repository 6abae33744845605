cmake_minimum_required(VERSION 3.25)
# Copies the sources of the tree at ROOT and its floors to SCRATCH; the unchanged copy
# passes cmake/check_floors.cmake, the copy with wrong and relative includes, headers of
# the operating system, calls setting the process's locale or allocator, a folder not
# named and a named folder gone is refused with each fault by name, and passes again
# once they are taken out.
#   cmake -DROOT=<source root> -DSCRATCH=<scratch folder> -P <this>
include(${ROOT}/cmake/floors.cmake)
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${ROOT}/cmake/floors.cmake ${ROOT}/cmake/check_floors.cmake DESTINATION ${SCRATCH}/cmake)
foreach(top IN LISTS QVT_TOP_FLOORS)
  file(COPY ${ROOT}/${top} DESTINATION ${SCRATCH} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp"
       PATTERN tests EXCLUDE PATTERN fuzz EXCLUDE)
endforeach()

# Runs the check over the copy; without EXPECTED it must pass, else its refusal must name
# each of EXPECTED.
function(expect_check case)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SCRATCH} -P ${SCRATCH}/cmake/check_floors.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  if(NOT ARGN AND NOT result EQUAL 0)
    message(SEND_ERROR "${case}: refused: ${output}")
  elseif(ARGN AND result EQUAL 0)
    message(SEND_ERROR "${case}: passed")
  endif()
  foreach(expected IN LISTS ARGN)
    if(NOT output MATCHES "${expected}")
      message(SEND_ERROR "${case}: the refusal does not name '${expected}': ${output}")
    endif()
  endforeach()
endfunction()

# The first header of a folder of the copy.
function(first_header folder result)
  file(GLOB headers RELATIVE ${SCRATCH} ${SCRATCH}/${folder}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  set(${result} ${header} PARENT_SCOPE)
endfunction()

expect_check("the unchanged copy")

first_header(Qvtdb/tables table_header)
first_header(Qvt/reports/screen screen_header)
first_header(Qvt/dialogs dialog_header)
first_header(Qvtappl/ui window_kit_header)
# A wrong include added to the first header of a folder: folder, include, what the
# refusal says.
set(cases
  "Qvtdb/files|#include \"${table_header}\"|Qvtdb/files/[^ ]* \\(Qvtdb/files\\) includes ${table_header} of a floor above it"
  "Qvt/reports|#include \"${screen_header}\"|includes ${screen_header} of a floor above it \\(Qvt/reports/screen\\)"
  "Qvtdb/tables|#include \"${screen_header}\"|includes ${screen_header}: Qvtdb does not use Qvt"
  "unzip|#include \"${table_header}\"|unzip/[^ ]* includes ${table_header}: unzip does not use Qvtdb"
  "Qvt/reports|#include \"${dialog_header}\"|Qvt/reports/[^ ]* \\(free of Qt\\) includes ${dialog_header}"
  "dvapp|#include <QString>|dvapp/[^ ]* \\(free of Qt\\) includes <QString>"
  "Morv/core/rules|#include <QtCore/QList>|Morv/core/rules/[^ ]* \\(free of Qt\\) includes <QtCore/QList>"
  "dbase_server|#include \"${window_kit_header}\"|dbase_server does not use Qvtappl"
  "dialup_mail|#include <unistd.h>|dialup_mail/[^ ]* includes <unistd.h>: the operating system is reached through platform/"
  "Qvt/app/documents|#include <sys/stat.h>|Qvt/app/documents/[^ ]* includes <sys/stat.h>"
  "Qvtdb/records|#include \"../../Qvtappl/mask/qvt_mask.h\"|Qvtdb/records/[^ ]* includes \"\\.\\./\\.\\./Qvtappl/mask/qvt_mask\\.h\" relative to its own folder"
  "Dvrun/machine|#include \"./machine.h\"|Dvrun/machine/[^ ]* includes \"\\./machine\\.h\" relative"
  "Dvclib/parser|#include \"entry/entry_driver.h\"|Dvclib/parser/[^ ]* includes \"entry/entry_driver\\.h\" relative"
  "Qvtcom/comm|#include <mqueue.h>|Qvtcom/comm/[^ ]* includes <mqueue\\.h>: the operating system"
  "Qvtappl/ui|#include <locale.h>|Qvtappl/ui/[^ ]* includes <locale\\.h>: the operating system"
  "console_compiler|#include <malloc.h>|console_compiler/[^ ]* includes <malloc\\.h>: the operating system"
  "Dvclib/base|#include <stdlib.h>|Dvclib/base/[^ ]* includes <stdlib\\.h>: the operating system"
  "Dvrun/tasks|#include <csignal>|Dvrun/tasks/[^ ]* includes <csignal>: the operating system"
  "Qvtdb/index|#define PLANTED_LOCALE newlocale(LC_ALL_MASK, \"C\", 0)|Qvtdb/index/[^ ]* calls newlocale"
  "Qvtcom/base|#define PLANTED_SCOPE ::uselocale(0)|Qvtcom/base/[^ ]* calls uselocale"
  "Dvrun/tasks|#define PLANTED_ALLOCATOR mallopt(1, 2)|Dvrun/tasks/[^ ]* calls mallopt")
set(changed)
set(expected)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 folder)
  list(GET parts 1 line)
  list(GET parts 2 refusal)
  first_header(${folder} header)
  if(NOT header IN_LIST changed)
    file(COPY_FILE ${SCRATCH}/${header} ${SCRATCH}/${header}.kept)
    list(APPEND changed ${header})
  endif()
  file(APPEND ${SCRATCH}/${header} "${line}\n")
  list(APPEND expected "${refusal}")
endforeach()
# A new folder not named, a new top-level folder, a named folder gone.
file(WRITE ${SCRATCH}/Qvt/app/unnamed/piece.cpp "int Piece() { return 0; }\n")
file(WRITE ${SCRATCH}/newlib/piece.cpp "int Piece() { return 0; }\n")
file(RENAME ${SCRATCH}/Qvt/reports/screen ${SCRATCH}/Qvt/reports/screen_gone)
list(APPEND expected "Qvt/app/unnamed holds sources but is not named" "newlib holds sources but is not named"
     "Qvt/reports/screen is named among the floors but holds no sources")
expect_check("the changed copy" ${expected})

foreach(header IN LISTS changed)
  file(RENAME ${SCRATCH}/${header}.kept ${SCRATCH}/${header})
endforeach()
file(REMOVE_RECURSE ${SCRATCH}/Qvt/app/unnamed ${SCRATCH}/newlib)
file(RENAME ${SCRATCH}/Qvt/reports/screen_gone ${SCRATCH}/Qvt/reports/screen)
expect_check("the copy with every change taken out")
file(REMOVE_RECURSE ${SCRATCH})
