# A console program whose start counts (dvr) carries the object files of the project's
# libraries it uses and the C++ run-time library itself, so that the loader maps only the
# C library: the C++ library alone makes the loader resolve some 3,300 symbols by name at
# every start, more than the whole run of a small script costs. The objects are the ones
# the libraries are built from, so nothing is compiled twice; the libraries stay shared
# for every other program and the tests.
#
# Such a program has the only copy of the run time's state in the process and exports
# none of it: a library that links the project's libraries (or the C++ library) must not
# be loaded into it, as it would bring second copies. The program itself sees to that
# (Dvr/ hands such runs to its shared-linked twin).

include(CheckLinkerFlag)
check_linker_flag(CXX "-static-libstdc++" QVT_LINKER_TAKES_STATIC_LIBSTDCXX)

# Whether a program can carry its C++ run time here: GNU's C++ library (g++, or clang
# over it, as the test command builds), and no sanitizer build (those want their run time
# loaded first and shared).
set(QVT_SELF_CONTAINED_PROGRAMS OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND QVT_LINKER_TAKES_STATIC_LIBSTDCXX
   AND NOT QVT_ASAN AND NOT QVT_TSAN AND NOT QVT_FUZZ)
  set(QVT_SELF_CONTAINED_PROGRAMS ON)
endif()

# qvt_self_contained_program(<program> OBJECTS <targets...> LINKS <system libraries...>
#                            [LABEL <test label>])
# Links <program> with the objects of the OBJECTS targets (libraries of any kind of this
# project; list every one the program reaches, as nothing else is linked for them) and
# with the system libraries named, with the C++ and compiler run-time libraries linked in.
# With LABEL, a test checks that the program loads none of those libraries.
function(qvt_self_contained_program program)
  cmake_parse_arguments(ARG "" "LABEL" "OBJECTS;LINKS" ${ARGN})
  foreach(lib IN LISTS ARG_OBJECTS)
    target_sources(${program} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_include_directories(${program} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${program} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
  # Sections nothing reaches are dropped: the C++ library's locale and stream machinery
  # the program never uses would otherwise be relocated and set up at every start.
  target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  # With g++ the run-time libraries are named here instead of by the compiler's driver,
  # which would add the mathematics library as well: the C library defines frexp and ldexp
  # too, but only weakly, so the link bound them to the mathematics library and every start
  # loaded it (some fifteen page faults). Its other functions are opened at their first use
  # (platform/base/real_functions.h); g++ computes the rest (trunc, floor, ...) inline.
  # clang calls some of those, so its programs keep the mathematics library.
  set(on_use "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_libraries(${program} PRIVATE ${ARG_LINKS}
                          "-Wl,-Bstatic,-lstdc++,-Bdynamic,-lgcc,-lgcc_eh,-lc,-lgcc,-lgcc_eh")
    target_link_options(${program} PRIVATE -nodefaultlibs)
    set(on_use -DON_USE=libm.so.6)
  else()
    target_link_libraries(${program} PRIVATE ${ARG_LINKS})
  endif()
  # Nothing of ours is loaded beside it: no search path for libraries.
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "" BUILD_RPATH "")
  if(QVT_LINKER_PACKS_RELOCATIONS)
    target_link_options(${program} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  if(ARG_LABEL AND QVT_BUILD_TESTS)
    set(files libstdc++.so.6 libgcc_s.so.1)
    foreach(lib IN LISTS ARG_OBJECTS)
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        list(APPEND files "$<TARGET_FILE_NAME:${lib}>")
      endif()
    endforeach()
    list(JOIN files "," files)
    add_test(NAME ${program}.LoadsNoLibraryItCarries
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> "-DMERGED=${files}"
                     ${on_use}
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_merged_program.cmake)
    set_tests_properties(${program}.LoadsNoLibraryItCarries PROPERTIES LABELS "${ARG_LABEL};floors")
  endif()
endfunction()
