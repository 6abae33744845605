# Helpers that give every library the same shape: sources globbed from its folder,
# tests from its tests/ folder into one binary labelled with the folder name.

# qvt_library(<target> [LINKS libs...] [PRIVATE_LINKS libs...] [SUBDIRS folders...])
# Builds a shared library from the *.cpp of the current folder and of the named sub-folders
# (a library split by layer is still one library).
function(qvt_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  add_library(${target} SHARED ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# qvt_tests(<label> LINKS libs...)
# One test binary <label>_tests from tests/*_test.cpp; every test carries the label.
# Child programs of multi-process tests live in the same binary (see testsupport/).
function(qvt_tests label)
  if(NOT QVT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  # Tests of concurrency between threads (tests/threads/) build with the others.
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/threads/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(bin ${label}_tests)
  add_executable(${bin} ${srcs})
  target_link_libraries(${bin} PRIVATE ${ARG_LINKS} qvt_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${bin}
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# qvt_fuzz_target(<target> <source> LINKS libs...)
# A fuzz program from one source. With clang it is a libFuzzer program; with other
# compilers it is linked with Qvtcom/fuzz/fuzz_driver.cpp, which replays the input files
# named on its command line.
function(qvt_fuzz_target target source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${target} ${source})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${PROJECT_SOURCE_DIR}/Qvtcom/fuzz/fuzz_driver.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
endfunction()
