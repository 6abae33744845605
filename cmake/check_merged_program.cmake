# Fails when a library whose objects a program carries is loaded beside it all the same
# (through a shared library that needs it): the process would then hold two copies of
# its state; and when a library the program keeps shared is loaded before the C library,
# where nearly every symbol look-up at start would have to pass it.
# -DPROGRAM=<program file> -DMERGED=<library file names, separated by ",">
# [-DKEPT=<file names of the libraries kept shared, separated by ",">]
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REPLACE "," ";" merged "${MERGED}")
set(twice "")
foreach(file IN LISTS merged)
  string(FIND "${loaded}" "\t${file} " at)
  if(NOT at EQUAL -1)
    list(APPEND twice ${file})
  endif()
endforeach()
if(twice)
  message(FATAL_ERROR "${PROGRAM} carries these libraries and loads them as well: ${twice}")
endif()
string(FIND "${loaded}" "\tlibc.so" libc_at)
string(REPLACE "," ";" kept "${KEPT}")
set(early "")
foreach(file IN LISTS kept)
  string(FIND "${loaded}" "\t${file} " at)
  if(NOT at EQUAL -1 AND NOT libc_at EQUAL -1 AND at LESS libc_at)
    list(APPEND early ${file})
  endif()
endforeach()
if(early)
  message(FATAL_ERROR "${PROGRAM} loads these kept libraries before the C library: ${early}")
endif()
