# Fails when a library whose objects a program carries is loaded beside it all the same
# (through a shared library that needs it): the process would then hold two copies of
# its state. -DPROGRAM=<program file> -DMERGED=<library file names, separated by ",">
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
