# Helpers that give every library the same shape: sources globbed from its folder,
# tests from its tests/ folder into one binary labelled with the folder name.

# Where the linker can, a library's relative relocations are packed into a compact table:
# the loader then touches a fraction of the pages at every program's start.
# (Not in the sanitizer builds that link with lld, see the top CMakeLists.txt.)
include(CheckLinkerFlag)
if(QVT_SANITIZER_LLD)
  set(QVT_LINKER_PACKS_RELOCATIONS FALSE)
else()
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QVT_LINKER_PACKS_RELOCATIONS)
endif()

# qvt_library(<target> [BIND_OWN_CALLS] [CORE core] [LINKS libs...] [PRIVATE_LINKS libs...] [SUBDIRS folders...])
# Builds a shared library from the *.cpp of the current folder and of the named sub-folders
# (a library split by layer is still one library). BIND_OWN_CALLS binds the library's calls
# of its own functions when it is linked instead of looking them up by name at every
# program's start; only for libraries whose functions no program replaces.
#
# CORE names a part made by qvt_library_core: its sources are left out of the glob, and its
# objects become part of the library.
function(qvt_library target)
  cmake_parse_arguments(ARG "BIND_OWN_CALLS" "CORE" "LINKS;PRIVATE_LINKS;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(ARG_CORE)
    get_target_property(core_srcs ${ARG_CORE} SOURCES)
    list(REMOVE_ITEM srcs ${core_srcs})
  endif()
  add_library(${target} SHARED ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # An object library's objects go into what links it directly; those who link the
  # library get only its usage (a merged program links the core itself).
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} ${ARG_CORE} PRIVATE ${ARG_PRIVATE_LINKS})
  if(QVT_LINKER_PACKS_RELOCATIONS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  # The dynamic list is written once the folder has named everything the library links.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _qvt_library_binding ${target} ${ARG_BIND_OWN_CALLS})")
endfunction()

# A library's references to its own virtual tables and type information (a constructor
# storing its class's table, a table naming its type information, that naming its base
# classes') are bound when it is linked, not looked up by name at every program's start:
# some 530 of the look-ups at the designer's start were such. What must be one for the
# whole process stays bound by name: every variable and, without BIND_OWN_CALLS, every
# function (cmake/qvt_dynamic_list.cmake writes the list of them from the library's objects
# just before its link; the linker binds every global symbol it does not name).
function(_qvt_library_binding target bind_own_calls)
  set(inputs "$<TARGET_OBJECTS:${target}>")
  _qvt_linked_archives(${target} inputs)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.dynamic-list)
  if(bind_own_calls)
    set(functions OFF)
  else()
    set(functions ON)
  endif()
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUT=${list_file} "-DINPUTS=$<JOIN:${inputs},|>"
            -DFUNCTIONS=${functions} -P ${PROJECT_SOURCE_DIR}/cmake/qvt_dynamic_list.cmake
    VERBATIM)
  target_link_options(${target} PRIVATE -Wl,--dynamic-list=${list_file})
endfunction()

# Appends to the list `result` what of this project's code `target` links into itself
# besides its own objects: the objects of the object libraries it names and the archives
# of the static libraries it reaches.
function(_qvt_linked_archives target result)
  set(found ${${result}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  foreach(item IN LISTS direct)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      get_target_property(type ${item} TYPE)
      if(NOT imported AND type STREQUAL "OBJECT_LIBRARY")
        list(APPEND found "$<TARGET_OBJECTS:${item}>")
      endif()
    endif()
  endforeach()
  _qvt_static_archives(${target} found)
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(_qvt_static_archives target result)
  set(found ${${result}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS direct public)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item AND TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      get_target_property(type ${item} TYPE)
      if(NOT imported AND type STREQUAL "STATIC_LIBRARY" AND NOT "$<TARGET_FILE:${item}>" IN_LIST found)
        list(APPEND found "$<TARGET_FILE:${item}>")
        _qvt_static_archives(${item} found)
      endif()
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# qvt_unity_group(<target> <group> files...)
# Compiles the named sources of the target as one unity batch of their own in every batched
# build, however many they are and wherever the other sources' batches fall; the other
# sources keep batches of QVT_UNITY_BATCH in their order. For code whose speed hangs on
# calls across those files being inlined: which calls the compiler inlines then no longer
# changes when a file elsewhere in the target comes or goes. With a batch size of 0 the
# target is one unit anyway, and without unity builds every file is its own.
function(qvt_unity_group target group)
  if(NOT CMAKE_UNITY_BUILD OR QVT_UNITY_BATCH EQUAL 0)
    return()
  endif()
  set(grouped ${ARGN})
  get_target_property(sources ${target} SOURCES)
  set(n 0)
  foreach(src IN LISTS sources)
    if(src IN_LIST grouped)
      set_property(SOURCE ${src} PROPERTY UNITY_GROUP ${group})
    else()
      math(EXPR batch "${n} / ${QVT_UNITY_BATCH}")
      set_property(SOURCE ${src} PROPERTY UNITY_GROUP batch_${batch})
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# qvt_library_core(<target> SOURCES files... [LINKS libs...])
# The Qt-free part of a library with windows: the readers of outside bytes (files, answers
# of other programs) and what they need, as an object library of the named sources of the
# current folder. The library with windows takes its objects (qvt_library's CORE) and its
# windows call those readers; fuzz targets link the core alone, so neither they nor the
# fuzzing build compile or load the windows and Qt. An object library hands its objects
# only to what links it directly: a fuzz target names every core it needs.
function(qvt_library_core target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${target} OBJECT ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY QVT_QT_FREE_LIBRARIES ${target})
endfunction()

# Test code is compiled for build speed, while the libraries it tests keep their level:
# -O0 without debug information (a failed assertion names its file and line itself, and
# the libraries keep their line tables for stack traces), which builds the assertion-heavy
# test code in about 60% of the time -O1 with line tables takes; under AddressSanitizer
# also without the use-after-scope checks, which cost most of the compile time of such
# code (the libraries keep those checks). In the fuzzing build the test code carries no
# coverage counters either: no fuzzer runs it, and at -O0 the counters and comparison
# hooks made its objects half again as large and as slow to compile.
function(qvt_test_code_options target)
  target_compile_options(${target} PRIVATE -O0 -g0)
  if(QVT_ASAN)
    target_compile_options(${target} PRIVATE -fno-sanitize-address-use-after-scope)
  endif()
  if(QVT_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# The test framework's header is precompiled once for all test programs of one kind:
# "plain", or "qt" for programs with windows (Qt adds its definitions and -fPIC, and a
# precompiled header serves only code compiled with the same options). A small host
# program owns it; the test programs reuse it.
# A window test's unity batch parses some 140,000 lines of the standard library's and Qt's
# headers against a few thousand of the project's own, so the "qt" kind precompiles the Qt
# headers many window tests include, and the standard headers beside them: about a fifth
# less CPU per batch. The "plain" kind keeps the framework's header alone: that already
# brings most of the standard library, and a larger header cost more to load in every
# batch than it saved.
set(QVT_TEST_PCH_QT <string> <vector> <cstdint> <memory> <algorithm> <cstring> <string_view>
    <filesystem> <functional> <cstdio> <cstdlib> <optional> <fstream> <mutex> <atomic>
    <thread> <utility> <chrono> <array> <cstddef> <map> <span> <iterator> <stdexcept>
    <charconv> <set> <cmath> <limits> <deque> <condition_variable> <system_error>
    <unordered_map> <sstream>
    <QApplication> <QWidget> <QLineEdit> <QLabel> <QPushButton> <QMdiArea> <QMdiSubWindow>
    <QTimer> <QVBoxLayout> <QHBoxLayout> <QPointer> <QDialog> <QKeyEvent> <QMenu>
    <QCheckBox> <QPainter> <QListWidget> <QPlainTextEdit> <QMessageBox> <QString> <QAction>
    <QMenuBar> <QComboBox> <QScrollBar> <QImage> <QFontMetrics>)
# clang writes the time of its making into a precompiled header, so the compiler cache
# never found a unit built over one again in another build folder: without it a build over
# a warm cache compiled every test unit anew.
function(qvt_pch_cacheable host)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

function(qvt_test_pch_host kind out_host)
  set(host qvt_test_pch_${kind})
  if(NOT TARGET ${host})
    add_executable(${host} ${PROJECT_SOURCE_DIR}/testsupport/pch_host.cpp)
    target_link_libraries(${host} PRIVATE GTest::gtest)
    set(headers <gtest/gtest.h>)
    if(kind STREQUAL "qt")
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      list(APPEND headers ${QVT_TEST_PCH_QT})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
    qvt_pch_cacheable(${host})
    qvt_test_code_options(${host})
    qvt_test_warning_options(${host})
  endif()
  set(${out_host} ${host} PARENT_SCOPE)
endfunction()

# With the precompiled header GCC 12 inlines deeper and reports false -Warray-bounds
# and -Wstringop-overflow/-overread findings inside the standard and framework headers.
function(qvt_test_warning_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread)
  endif()
endfunction()

# qvt_test_pch_user(<target> <kind>): test code of the kind compiled with its precompiled
# header. The fixtures of a folder (an object library, linked only into test programs)
# are compiled position-independent for executables, as the programs are, since a
# precompiled header serves only code compiled with the same options.
function(qvt_test_pch_user target kind)
  qvt_test_pch_host(${kind} host)
  target_precompile_headers(${target} REUSE_FROM ${host})
  qvt_test_code_options(${target})
  qvt_test_warning_options(${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "OBJECT_LIBRARY" AND kind STREQUAL "plain")
    target_compile_options(${target} PRIVATE -fPIE)
  endif()
endfunction()

# Test programs link with gold (part of binutils) where it is there: each of them links
# much the same libraries again, and gold links a test program in about a third of the
# CPU time the default linker takes. The libraries and the programs users run keep the
# default linker, which packs their relocations; the sanitizer builds keep it too.
check_linker_flag(CXX "-fuse-ld=gold" QVT_LINKER_GOLD)

# qvt_test_program(<bin> <kind> sources...)
function(qvt_test_program bin kind)
  add_executable(${bin} ${ARGN})
  qvt_test_pch_user(${bin} ${kind})
  if(QVT_LINKER_GOLD AND NOT QVT_ASAN AND NOT QVT_TSAN AND NOT QVT_FUZZ)
    target_link_options(${bin} PRIVATE -fuse-ld=gold)
  endif()
endfunction()

# How many cases a test process runs: each process loads the project's libraries (and
# often Qt) once, which costs more than most cases; a few shards per program still let
# CTest spread a long program over the cores.
set(QVT_TEST_CASES_PER_SHARD 40 CACHE STRING "Test cases per test process")
set(QVT_TEST_MAX_SHARDS 8 CACHE STRING "Test processes per test program at most")

# qvt_test_shards(<bin> <labels>)
# The CTest tests of a test program: once it is linked its cases are listed and split
# into shards (cmake/QvtTestShards.cmake), each shard one test named
# "<bin>.<k>of<n>" that runs its share of the cases in one process. Every case must
# therefore leave the process as it found it. One case alone:
#   build/bin/<bin> --gtest_filter=Suite.Case
function(qvt_test_shards bin labels)
  set(shards ${CMAKE_CURRENT_BINARY_DIR}/${bin}_shards.cmake)
  add_custom_command(TARGET ${bin} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:${bin}> -DOUT=${shards} -DLABELS=${labels}
            -DWORKDIR=${CMAKE_BINARY_DIR} -DCASES_PER_SHARD=${QVT_TEST_CASES_PER_SHARD}
            -DMAX_SHARDS=${QVT_TEST_MAX_SHARDS}
            -P ${PROJECT_SOURCE_DIR}/cmake/QvtTestShards.cmake
    BYPRODUCTS ${shards}
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${bin}_include.cmake)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  # The include file is written by qvt_finish_tests, once every library is known.
  set_property(GLOBAL APPEND PROPERTY QVT_TEST_PROGRAMS "${bin}|${include}|${shards}")
endfunction()

# qvt_uses_qt(<target> <result>): whether the target links Qt, itself or through any
# library it links.
function(qvt_uses_qt target result)
  get_property(known GLOBAL PROPERTY QVT_USES_QT_${target} SET)
  if(known)
    get_property(uses GLOBAL PROPERTY QVT_USES_QT_${target})
    set(${result} ${uses} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY QVT_USES_QT_${target} FALSE)  # ends cycles
  set(uses FALSE)
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS direct public)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Qt6?::")
      set(uses TRUE)
    elseif(TARGET ${lib})
      qvt_uses_qt(${lib} uses)
    endif()
    if(uses)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QVT_USES_QT_${target} ${uses})
  set(${result} ${uses} PARENT_SCOPE)
endfunction()

# qvt_all_targets(<folder> <result>): the targets defined in the folder and below it.
function(qvt_all_targets folder result)
  get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subfolders)
    qvt_all_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Called once at the end of the top folder: writes each test program's CTest include.
# The AddressSanitizer build runs the tests of the code below the windows (the engine,
# the run time, the compiler, the server, the loaders of outside bytes; the window
# programs' loaders are covered by their fuzz targets there); the programs of window
# tests are left out of that build and run in the normal and ThreadSanitizer builds
# (QVT_ASAN_WINDOW_TESTS=ON puts them back).
option(QVT_ASAN_WINDOW_TESTS "Build and run the window tests under AddressSanitizer too" OFF)
# Each compiled unit of test code pays a fixed price before its first line of its own:
# loading the precompiled header and instantiating the templates the framework's, the
# standard library's and Qt's inline functions use (about 3 CPU-seconds for a plain unit,
# 5 for one with windows, at -O0 with gcc 12). A folder's fixtures compiled as their own
# unit pay it once more; where only the folder's one test program uses them, their sources
# are compiled as part of that program instead (in its unity batch), and the object
# library is left unbuilt. Fixtures another folder's tests link, or that a program of
# thread tests shares, stay a library of their own.
function(qvt_fold_test_support)
  get_property(supports GLOBAL PROPERTY QVT_TEST_SUPPORTS)
  if(NOT supports)
    return()
  endif()
  qvt_all_targets(${PROJECT_SOURCE_DIR} targets)
  set(linked)  # "<user>|<library>" for every link between the project's targets
  foreach(target IN LISTS targets)
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct public)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib MATCHES "_test_support$")
        list(APPEND linked "${target}|${lib}")
      endif()
    endforeach()
  endforeach()
  foreach(entry IN LISTS supports)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 support)
    list(GET parts 1 bin)
    set(users ${linked})
    list(FILTER users INCLUDE REGEX "\\|${support}$")
    if(NOT users STREQUAL "${bin}|${support}")
      continue()
    endif()
    foreach(property SOURCES LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                     MANUALLY_ADDED_DEPENDENCIES)
      get_target_property(values ${support} ${property})
      if(values)
        set_property(TARGET ${bin} APPEND PROPERTY ${property} ${values})
      endif()
    endforeach()
    get_target_property(libs ${bin} LINK_LIBRARIES)
    list(REMOVE_ITEM libs ${support})
    set_property(TARGET ${bin} PROPERTY LINK_LIBRARIES ${libs})
    set_target_properties(${support} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endforeach()
endfunction()

# AddressSanitizer build: the target qvt_asan_tests builds every test program this build
# runs, with the programs and libraries they start or load, and nothing else (the demo
# programs and the helpers of window tests stay unbuilt), as qvt_thread_tests does for the
# ThreadSanitizer build; scripts/setup.sh builds it and the fuzz targets.
function(qvt_finish_tests)
  if(QVT_ASAN)
    add_custom_target(qvt_asan_tests)
  endif()
  qvt_fold_test_support()
  if(QVT_ASAN AND NOT QVT_ASAN_WINDOW_TESTS)
    # Nothing of the windows is built by default (the fuzz targets link the Qt-free cores
    # of the window libraries, see qvt_library_core).
    qvt_all_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
      qvt_uses_qt(${target} uses)
      if(uses)
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
  endif()
  get_property(programs GLOBAL PROPERTY QVT_TEST_PROGRAMS)
  foreach(entry IN LISTS programs)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 bin)
    list(GET parts 1 include)
    list(GET parts 2 shards)
    set(left_out FALSE)
    if(QVT_ASAN AND NOT QVT_ASAN_WINDOW_TESTS)
      qvt_uses_qt(${bin} left_out)
    endif()
    if(left_out)
      file(WRITE ${include} "# ${bin}: a window test, not run under AddressSanitizer\n")
    else()
      if(QVT_ASAN)
        add_dependencies(qvt_asan_tests ${bin})
      endif()
      file(WRITE ${include}
        "if(EXISTS [=[${shards}]=])\n  include([=[${shards}]=])\n"
        "else()\n  add_test(${bin}_NOT_BUILT ${bin}_NOT_BUILT)\nendif()\n")
    endif()
  endforeach()
endfunction()

# qvt_tests(<label> [QT] LINKS libs...)  (QT: the programs show windows)
# Test programs of the current folder:
#  - <label>_tests from tests/*.cpp, every test labelled <label>;
#  - <label>_thread_tests from tests/threads/*.cpp, labelled "threads": tests whose point
#    is concurrency between threads. The ThreadSanitizer configuration
#    builds and runs only these programs (the target qvt_thread_tests builds all of them).
# Child programs of multi-process tests live in the same binary (see testsupport/).
function(qvt_tests label)
  if(NOT QVT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
  set(kind plain)
  if(ARG_QT)
    set(kind qt)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB thread_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/threads/*.cpp)
  # Fixtures and helpers (tests/*.cpp not named *_test.cpp) serve both programs.
  set(support_srcs ${srcs})
  list(FILTER support_srcs EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER srcs INCLUDE REGEX "_test\\.cpp$")
  set(support)
  if(support_srcs)
    set(support ${label}_test_support)
    add_library(${support} OBJECT ${support_srcs})
    target_link_libraries(${support} PUBLIC ${ARG_LINKS} qvt_testsupport GTest::gtest)
    qvt_test_pch_user(${support} ${kind})
  endif()
  if(srcs)
    set(bin ${label}_tests)
    qvt_test_program(${bin} ${kind} ${srcs})
    target_link_libraries(${bin} PRIVATE ${support} ${ARG_LINKS} qvt_testsupport GTest::gtest)
    qvt_test_shards(${bin} ${label})
  endif()
  # A support library that only this folder's one test program uses is folded into that
  # program at the end (qvt_fold_test_support).
  if(support AND srcs AND NOT thread_srcs)
    set_property(GLOBAL APPEND PROPERTY QVT_TEST_SUPPORTS "${support}|${bin}")
  endif()
  if(thread_srcs)
    set(bin ${label}_thread_tests)
    if(ARG_QT)
      list(APPEND thread_srcs ${PROJECT_SOURCE_DIR}/testsupport/qt_sanitizer_suppressions.cpp)
    endif()
    qvt_test_program(${bin} ${kind} ${thread_srcs})
    target_link_libraries(${bin} PRIVATE ${support} ${ARG_LINKS} qvt_testsupport GTest::gtest)
    qvt_test_shards(${bin} threads)
    add_dependencies(qvt_thread_tests ${bin})
  endif()
endfunction()

# The standard headers the fuzz harnesses and the library headers they include use, compiled
# once for every harness: parsing them was about two fifths of a harness's build. A small
# object library owns the header, with the harnesses' own options (and position-
# independent for executables, as they are); the harnesses reuse it.
set(QVT_FUZZ_PCH <string> <vector> <memory> <algorithm> <cstdint> <cstdlib> <cstring>
    <string_view> <filesystem> <functional> <map> <set> <unordered_map> <optional> <span>
    <fstream> <sstream> <cstdio> <mutex> <atomic> <utility> <array> <chrono> <stdexcept>
    <limits> <deque> <iterator> <system_error>)
function(qvt_fuzz_pch_host out_host)
  set(host qvt_fuzz_pch)
  if(NOT TARGET ${host})
    add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/Qvtcom/fuzz/pch_host.cpp)
    target_precompile_headers(${host} PRIVATE ${QVT_FUZZ_PCH})
    qvt_pch_cacheable(${host})
    qvt_fuzz_harness_options(${host})
    target_compile_options(${host} PRIVATE -fPIE)
  endif()
  set(${out_host} ${host} PARENT_SCOPE)
endfunction()

# The harness itself unoptimised: it hands the bytes over and checks what comes back,
# and parsing the library headers it includes is most of its build; at -O0 it builds in
# about two thirds of the time. Its sanitizer checks, coverage and line tables stay, and
# the libraries it fuzzes keep their level.
function(qvt_fuzz_harness_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# qvt_fuzz_target(<target> <source> LINKS libs...)
# A fuzz program from one source. Its inputs live beside the source, in folders named
# after the target:
#   seeds/<target>/        small valid inputs a campaign starts from (required)
#   regressions/<target>/  every minimised finding, replayed for ever once mended
# With clang it is a libFuzzer program and the libraries it links are instrumented for
# coverage too; with other compilers it is linked with Qvtcom/fuzz/fuzz_driver.cpp,
# which replays the input files named on its command line.
# Every target is listed in the build folder's fuzz_targets.txt as
# "<name> <seed folder> <regression folder>", which scripts/fuzz.sh reads.
function(qvt_fuzz_target target source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${target})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "fuzz target ${target}: no seed folder ${seeds}")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${target} ${source})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${PROJECT_SOURCE_DIR}/Qvtcom/fuzz/fuzz_driver.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  qvt_fuzz_harness_options(${target})
  qvt_fuzz_pch_host(host)
  target_precompile_headers(${target} REUSE_FROM ${host})
  set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${target})
  set_property(GLOBAL APPEND PROPERTY QVT_FUZZ_TARGETS "${target} ${seeds} ${regressions}")
endfunction()

# qvt_public_headers(<folder> [DIRS dirs...] [PRIVATE <regex>] [STAGE_WHOLE folders...]
#                    [NO_CHECK])
# Installs the public headers of the library in <folder> (the project folder of the current
# CMakeLists): every *.h of the named sub-folders ("." for the folder itself) but those
# whose path matches PRIVATE, under include/<folder>/. The installed set is remembered,
# and unless NO_CHECK, a test (<folder>InstalledHeaders.EachCompilesAlone) compiles each
# installed header on its own against a staged include folder: the installed headers of
# this library and of the libraries installed before it, and the STAGE_WHOLE folders
# linked in whole. An installed header that includes one left out, or that leans on an
# include it does not make, fails the build and the test.
function(qvt_public_headers folder)
  cmake_parse_arguments(ARG "NO_CHECK" "PRIVATE" "DIRS;STAGE_WHOLE" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(installed)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    if(ARG_PRIVATE)
      list(FILTER headers EXCLUDE REGEX "${ARG_PRIVATE}")
    endif()
    install(FILES ${headers} DESTINATION include/${folder}/${dir})
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
      list(APPEND installed ${name})
    endforeach()
  endforeach()
  get_property(earlier GLOBAL PROPERTY QVT_INSTALLED_HEADERS)
  set_property(GLOBAL APPEND PROPERTY QVT_INSTALLED_HEADERS ${installed})
  # The check compiles headers; the sanitizer builds would only repeat it.
  if(ARG_NO_CHECK OR NOT QVT_BUILD_TESTS OR QVT_ASAN OR QVT_TSAN)
    return()
  endif()

  set(stage ${CMAKE_CURRENT_BINARY_DIR}/installed_headers)
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/include)
  foreach(library IN LISTS ARG_STAGE_WHOLE)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${library} ${stage}/include/${library} SYMBOLIC)
  endforeach()
  foreach(name IN LISTS earlier installed)
    configure_file(${PROJECT_SOURCE_DIR}/${name} ${stage}/include/${name} COPYONLY)
  endforeach()
  set(checks)
  foreach(name IN LISTS installed)
    string(MAKE_C_IDENTIFIER ${name} check)
    file(CONFIGURE OUTPUT ${stage}/checks/${check}.cpp CONTENT "#include \"${name}\"\n")
    list(APPEND checks ${stage}/checks/${check}.cpp)
  endforeach()
  string(TOLOWER ${folder}_installed_headers target)
  add_library(${target} OBJECT ${checks})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${target} PRIVATE ${stage}/include)
  add_test(NAME ${folder}InstalledHeaders.EachCompilesAlone
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
  # Each check runs the build tool over the one build tree; two at once race on its logs.
  set_tests_properties(${folder}InstalledHeaders.EachCompilesAlone PROPERTIES LABELS ${folder}
                       RESOURCE_LOCK build_tree)
endfunction()

# qvt_floors_check()
# The floors of the tree (cmake/floors.cmake): a build step that every library and program
# waits for, run again when a source, a header or the list changes, so that an include
# against the floors fails the build; the same check as a test
# (Floors.EachFolderIncludesOnlyTheFloorsBelow), and a test that it refuses what it should
# in a scratch copy of the tree. A test (QtFreeLibraries.LinkNoQt) that no library built
# only from folders free of Qt links Qt, itself or through a library it links. Called
# once all targets are known.
function(qvt_floors_check)
  include(${PROJECT_SOURCE_DIR}/cmake/floors.cmake)
  set(sources)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry} AND NOT entry MATCHES "^\\."
       AND NOT entry IN_LIST QVT_FLOORS_ASIDE AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${entry}/CMakeCache.txt)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${entry}/*.h
           ${PROJECT_SOURCE_DIR}/${entry}/*.cpp)
      list(FILTER found EXCLUDE REGEX "/(tests|fuzz)/")
      list(APPEND sources ${found})
    endif()
  endforeach()
  # The headers the libraries install (qvt_public_headers): other folders include no other
  # header of the folders they come from.
  get_property(installed GLOBAL PROPERTY QVT_INSTALLED_HEADERS)
  list(JOIN installed "\n" installed_text)
  set(installed_file ${CMAKE_BINARY_DIR}/installed_headers.txt)
  file(CONFIGURE OUTPUT ${installed_file} CONTENT "${installed_text}\n")
  set(stamp ${CMAKE_BINARY_DIR}/floors.checked)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DINSTALLED=${installed_file}
                             -P ${PROJECT_SOURCE_DIR}/cmake/check_floors.cmake
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${sources} ${installed_file} ${PROJECT_SOURCE_DIR}/cmake/floors.cmake
                             ${PROJECT_SOURCE_DIR}/cmake/check_floors.cmake
                     COMMENT "Checking the floors of the tree" VERBATIM)
  add_custom_target(qvt_floors ALL DEPENDS ${stamp})

  # Each library: the floors its sources stand in. Every library and program waits for the
  # check.
  set(named)
  foreach(top IN LISTS QVT_TOP_FLOORS)
    foreach(floor IN LISTS QVT_FLOOR_FLOORS_${top})
      string(REPLACE " " ";" members "${floor}")
      foreach(member IN LISTS members)
        if(member STREQUAL ".")
          list(APPEND named ${top})
        else()
          list(APPEND named ${top}/${member})
        endif()
      endforeach()
    endforeach()
    foreach(member IN LISTS QVT_FLOOR_QT_${top})
      if(member STREQUAL ".")
        set(qt_${top} TRUE)
      else()
        set(qt_${top}/${member} TRUE)
      endif()
    endforeach()
  endforeach()
  qvt_all_targets(${PROJECT_SOURCE_DIR} targets)
  # The Qt-free parts of libraries with windows (qvt_library_core) stand in folders with
  # windows; they are named Qt-free where they are made.
  get_property(declared_qt_free GLOBAL PROPERTY QVT_QT_FREE_LIBRARIES)
  set(linking_qt)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "_LIBRARY$|^EXECUTABLE$" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    add_dependencies(${target} qvt_floors)
    if(type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_folder ${target} SOURCE_DIR)
    set(qt_free FALSE)
    if(target IN_LIST declared_qt_free)
      set(target_sources)
      set(qt_free TRUE)
    endif()
    foreach(source IN LISTS target_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${target_folder}/${source})
      endif()
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
      get_filename_component(folder ${name} DIRECTORY)
      if(NOT folder IN_LIST named OR qt_${folder})
        set(qt_free FALSE)  # a test library, or one with windows
        break()
      endif()
      set(qt_free TRUE)
    endforeach()
    if(qt_free)
      qvt_uses_qt(${target} uses)
      if(uses)
        list(APPEND linking_qt ${target})
      endif()
    endif()
  endforeach()

  if(NOT QVT_BUILD_TESTS OR QVT_ASAN OR QVT_TSAN)
    return()
  endif()
  add_test(NAME Floors.EachFolderIncludesOnlyTheFloorsBelow
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DINSTALLED=${installed_file}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_floors.cmake)
  add_test(NAME Floors.ScratchCopyRefusesWhatRunsAgainstThem
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
                   -DSCRATCH=${CMAKE_BINARY_DIR}/floors_scratch
                   -P ${PROJECT_SOURCE_DIR}/cmake/test_floors_refuse.cmake)
  list(JOIN linking_qt "," text)
  add_test(NAME QtFreeLibraries.LinkNoQt
           COMMAND ${CMAKE_COMMAND} "-DLINKING_QT=${text}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_qt_free_links.cmake)
  set_tests_properties(Floors.EachFolderIncludesOnlyTheFloorsBelow
                       Floors.ScratchCopyRefusesWhatRunsAgainstThem QtFreeLibraries.LinkNoQt
                       PROPERTIES LABELS floors)
endfunction()
