# A program whose start counts (qvt) takes the object files of its own libraries into its
# executable instead of loading them one by one: every shared library costs the loader an
# open, its mappings, the copy-on-write faults of its relocated pages and a place in every
# symbol look-up, and forty of them were a third of the time to the first window. The
# libraries stay as they are for the other programs and the tests; the objects are the
# same ones, so nothing is compiled twice.
#
# A library that a script or a program may load by name (libDvApp.so, libQVTMAKRO.so and
# the like) needs the project's libraries below it as shared objects; those must stay
# shared in the program too, or the loaded library would bring a second copy of their
# state. The program's folder names them; the test "<program>.LoadsNoLibraryItCarries"
# checks that none of the merged libraries is loaded beside the program all the same, nor
# a system library the project opens at its first use.

include(CheckLinkerFlag)
# The run-time libraries every such program is linked with anyway, named before the kept
# libraries (below): the C++ ones with GNU's compiler, and the C library and its
# mathematics by their file names where the linker takes those (libc.so and libm.so are
# linker scripts that name them).
set(_QVT_RUNTIME_FIRST "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND _QVT_RUNTIME_FIRST -lstdc++ -lgcc_s)
endif()
check_linker_flag(CXX "-l:libc.so.6" QVT_LINKER_TAKES_LIBC_FILE_NAME)
if(QVT_LINKER_TAKES_LIBC_FILE_NAME)
  list(APPEND _QVT_RUNTIME_FIRST -l:libm.so.6 -l:libc.so.6)
endif()

# qvt_merged_program(<program> <library> LABEL <test label> SHARED libs...)
# Links <program> with the objects of <library> and of every project library it reaches,
# except the SHARED ones, which it links as before (the linker drops what the objects do
# not need); the system and Qt libraries they name are linked as they stand, and named
# before the SHARED ones in the program's list of libraries. Call it
# where every merged library is defined and the packages they name are found.
function(qvt_merged_program program library)
  cmake_parse_arguments(ARG "" "LABEL" "SHARED" ${ARGN})
  _qvt_merged_program_link(${program} ${library} "${ARG_SHARED}" "${ARG_LABEL}")
endfunction()

# Whether `item` names a shared library built by this project.
function(_qvt_project_shared item result)
  set(${result} FALSE PARENT_SCOPE)
  if(TARGET ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    if(NOT imported AND type STREQUAL "SHARED_LIBRARY")
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Appends to the list `result` the imported shared libraries `item` is, or names for its
# users, in the order a linker needs them (Qt6::Widgets before Qt6::Gui before Qt6::Core);
# through a static library of ours to those it names (Qt6::DBus of the session bus's).
function(_qvt_imported_shared item result)
  set(found ${${result}})
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  if(TARGET ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    set(walk FALSE)
    if(imported AND type STREQUAL "SHARED_LIBRARY" AND NOT item IN_LIST found)
      list(APPEND found ${item})
      set(walk TRUE)
    elseif(NOT imported AND type STREQUAL "STATIC_LIBRARY" AND NOT "static:${item}" IN_LIST found)
      # Marked as seen, and dropped again by the caller.
      list(APPEND found "static:${item}")
      set(walk TRUE)
    endif()
    if(walk)
      get_target_property(uses ${item} INTERFACE_LINK_LIBRARIES)
      foreach(use IN LISTS uses)
        if(use)
          _qvt_imported_shared("${use}" found)
        endif()
      endforeach()
    endif()
  endif()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The libraries `target` names directly (its own and its users' lists).
function(_qvt_direct_links target result)
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
  set(items "")
  foreach(item IN LISTS direct public)
    if(item AND NOT item MATCHES "-NOTFOUND$")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      list(APPEND items "${item}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES items)
  set(${result} "${items}" PARENT_SCOPE)
endfunction()

# Depth first, a library after every library it uses: the objects go to the linker in
# this order, so the static constructors run below before above, as the loader ran the
# libraries' constructors.
function(_qvt_merge_order target keep)
  get_property(done GLOBAL PROPERTY _QVT_MERGE_VISITED)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _QVT_MERGE_VISITED ${target})
  _qvt_direct_links(${target} items)
  foreach(item IN LISTS items)
    _qvt_project_shared("${item}" ours)
    if(ours AND NOT item IN_LIST keep)
      _qvt_merge_order(${item} "${keep}")
    elseif(ours)
      set_property(GLOBAL APPEND PROPERTY _QVT_MERGE_SHARED ${item})
    else()
      set_property(GLOBAL APPEND PROPERTY _QVT_MERGE_OTHER ${item})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _QVT_MERGE_OBJECTS ${target})
endfunction()

function(_qvt_merged_program_link program library keep label)
  set_property(GLOBAL PROPERTY _QVT_MERGE_VISITED "")
  set_property(GLOBAL PROPERTY _QVT_MERGE_OBJECTS "")
  set_property(GLOBAL PROPERTY _QVT_MERGE_SHARED "")
  set_property(GLOBAL PROPERTY _QVT_MERGE_OTHER "")
  _qvt_merge_order(${library} "${keep}")
  get_property(merged GLOBAL PROPERTY _QVT_MERGE_OBJECTS)
  get_property(shared GLOBAL PROPERTY _QVT_MERGE_SHARED)
  get_property(other GLOBAL PROPERTY _QVT_MERGE_OTHER)
  list(REMOVE_DUPLICATES shared)
  list(REMOVE_DUPLICATES other)
  foreach(lib IN LISTS merged)
    target_sources(${program} PRIVATE $<TARGET_OBJECTS:${lib}>)
    # The objects' headers and definitions for the program's own sources.
    target_include_directories(${program} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${program} PRIVATE ${shared} ${other})
  # The loader looks a symbol up in the program's libraries in the order they are named;
  # nearly every look-up at start finds its symbol in Qt or the run-time libraries, so
  # those are named first and the kept libraries after them, where those look-ups need not
  # pass them by (each object passed costs every look-up a table probe).
  set(system "")
  foreach(item IN LISTS other)
    _qvt_imported_shared("${item}" system)
  endforeach()
  list(REMOVE_DUPLICATES system)
  list(FILTER system EXCLUDE REGEX "^static:")
  set(files "")
  foreach(lib IN LISTS system)
    list(APPEND files "$<TARGET_LINKER_FILE:${lib}>")
  endforeach()
  target_link_options(${program} PRIVATE "LINKER:--push-state,--no-as-needed" ${files} ${_QVT_RUNTIME_FIRST}
                      "LINKER:--pop-state")
  if(QVT_LINKER_PACKS_RELOCATIONS)
    target_link_options(${program} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  # The AddressSanitizer build leaves the window programs out unless asked for them
  # (qvt_finish_tests): there is no program file to look at then.
  if(QVT_BUILD_TESTS AND NOT (QVT_ASAN AND NOT QVT_ASAN_WINDOW_TESTS))
    set(files "")
    foreach(lib IN LISTS merged)
      list(APPEND files "$<TARGET_FILE_NAME:${lib}>")
    endforeach()
    list(JOIN files "," files)
    set(kept "")
    foreach(lib IN LISTS shared)
      list(APPEND kept "$<TARGET_FILE_NAME:${lib}>")
    endforeach()
    list(JOIN kept "," kept)
    # Nor does it load at its start libsodium, which the password hashes open at a log-on
    # (Qvtappl/CMakeLists.txt names it).
    set(on_use "")
    if(QVT_SODIUM_NAME)
      set(on_use -DON_USE=${QVT_SODIUM_NAME})
    endif()
    add_test(NAME ${program}.LoadsNoLibraryItCarries
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> "-DMERGED=${files}"
                     ${on_use}
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_merged_program.cmake)
    add_test(NAME ${program}.LoadsItsKeptLibrariesAfterTheCLibrary
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> "-DKEPT=${kept}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_merged_program.cmake)
    set_tests_properties(${program}.LoadsNoLibraryItCarries ${program}.LoadsItsKeptLibrariesAfterTheCLibrary
                         PROPERTIES LABELS "${label};floors")
  endif()
endfunction()
