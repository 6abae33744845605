# Writes the dynamic list a library is linked with (qvt_library in QvtTargets.cmake): the
# global symbols the library defines whose references stay bound by name at run time, so
# that one definition serves the whole process: every variable (statics of templates and
# inline functions, variables that another library or the program defines as well), and
# with FUNCTIONS=ON every function too (one a program or a test may replace).
# Left out, and so bound when the library is linked: its virtual tables, VTTs and
# construction tables, and its type information and type names. Nothing takes their
# addresses to tell one from another: the C++ library compares type information by its
# name, so a class's type information in two libraries still counts as one type.
# -DNM=<nm> -DOUT=<list file> -DINPUTS=<objects and archives, separated by "|">
# -DFUNCTIONS=<ON|OFF>
cmake_policy(SET CMP0007 NEW)
string(REPLACE "|" ";" inputs "${INPUTS}")
list(FILTER inputs EXCLUDE REGEX "^$")
set(names "")
if(inputs)
  execute_process(COMMAND ${NM} --defined-only --extern-only --portability ${inputs}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${NM} failed: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  if(FUNCTIONS)
    set(kinds "[BCDGRSTVWiu]")
  else()
    # Data only: the functions' kinds (T, W, i) are bound at the link.
    set(kinds "[BCDGRSVu]")
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ${kinds}( |$)")
      set(name "${CMAKE_MATCH_1}")
      if(NOT name MATCHES "^_ZT[VTCIS]")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
endif()
# The linker refuses an empty list: a library without such symbols names one it lacks.
if(NOT names)
  set(names qvt_no_symbol_bound_by_name)
endif()
list(JOIN names ";\n  " body)
set(text "{\n  ${body};\n};\n")
# Written only when it changed, so that an unchanged list does not look new.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
