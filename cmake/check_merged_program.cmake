# Fails when a library whose objects a program carries is loaded beside it all the same
# (through a shared library that needs it): the process would then hold two copies of
# its state; and when a library the program keeps shared is loaded before the C library,
# where nearly every symbol look-up at start would have to pass it.
# And when a library the program opens only at its first use is loaded at its start.
# -DPROGRAM=<program file> -DMERGED=<library file names, separated by ",">
# [-DKEPT=<file names of the libraries kept shared, separated by ",">]
# [-DON_USE=<file names of the libraries opened at the first use, separated by ",">]
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()

# <out>: those of the comma-separated library file names <files> that the program loads;
# with BEFORE <at>, only those loaded before the library found at <at> of ldd's output.
function(loaded_of out files)
  cmake_parse_arguments(ARG "" "BEFORE" "" ${ARGN})
  string(REPLACE "," ";" files "${files}")
  set(found "")
  foreach(file IN LISTS files)
    string(FIND "${loaded}" "\t${file} " at)
    if(NOT at EQUAL -1 AND (NOT DEFINED ARG_BEFORE OR at LESS ARG_BEFORE))
      list(APPEND found ${file})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

loaded_of(twice "${MERGED}")
if(twice)
  message(FATAL_ERROR "${PROGRAM} carries these libraries and loads them as well: ${twice}")
endif()
string(FIND "${loaded}" "\tlibc.so" libc_at)
if(NOT libc_at EQUAL -1)
  loaded_of(early "${KEPT}" BEFORE ${libc_at})
  if(early)
    message(FATAL_ERROR "${PROGRAM} loads these kept libraries before the C library: ${early}")
  endif()
endif()
loaded_of(at_start "${ON_USE}")
if(at_start)
  message(FATAL_ERROR "${PROGRAM} loads at its start what it opens at the first use: ${at_start}")
endif()
