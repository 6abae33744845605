# The floors of the tree, lowest first: every folder that holds sources is named here,
# and cmake/check_floors.cmake (run by every build and by `ctest -L floors`) refuses
#   - a folder holding sources that is not named, and a name with no such folder;
#   - an include of a top-level folder that is not the file's own nor one of its USES;
#   - an include of a floor of the file's own top-level folder that stands after the
#     file's floor (the floors of one top-level folder are its FLOORS, lowest first);
#   - in a folder not named under QT: a Qt header or a header of a folder named under QT
#     anywhere in the tree;
#   - an include in quotes written relative to the file ("./", "../", or a path that does
#     not start with a top-level folder): every include names its file from the root;
#   - outside platform/: a header in angle brackets that is neither a standard C++ header
#     (QVT_STANDARD_HEADERS) nor one of a dependency (QVT_DEPENDENCY_HEADERS) nor, where
#     Qt is allowed, a Qt one: the operating system's headers (<unistd.h>, <mqueue.h>,
#     <locale.h>, <malloc.h>, the C library's own <stdlib.h>...) are the platform layer's;
#   - outside platform/: a call of the C library that changes the process (its locales,
#     its allocator: QVT_PLATFORM_CALLS), which platform/ wraps;
#   - outside a library that installs headers (qvt_public_headers): a header of its
#     folders that it does not install.
# Tests and fuzz targets (tests/, fuzz/ of any folder) and the folders of QVT_FLOORS_ASIDE
# test and measure the inside and stand outside the floors.
#
# qvt_floor(<folder> [USES <top-level folders>...] [FLOORS <floors>...] [QT <folders>...])
#   FLOORS  the folder's own floors, lowest first, named relative to it ("." is the folder
#           itself; without FLOORS it is its only floor). Folders that include each other
#           share one floor, named together in one entry separated by spaces.
#   QT      the folders, relative to it, that may use Qt; all others stay free of it.
# Every folder's root export.h (the library's visibility macro, which includes nothing of
# ours) stands below all its floors.
# USES names only folders declared before it, so the top-level folders stand in one order.

set(QVT_FLOORS_ASIDE bench testsupport examples)
# The standard C++ library, without <csignal> and <csetjmp>: signals and jumps out of
# the stack steer the process and are the platform layer's.
set(QVT_STANDARD_HEADERS
    "algorithm|any|array|atomic|barrier|bit|bitset|cassert|cctype|cerrno|cfenv|cfloat"
    "|charconv|chrono|cinttypes|climits|clocale|cmath|codecvt|compare|complex|concepts"
    "|condition_variable|coroutine|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime"
    "|cuchar|cwchar|cwctype|deque|exception|execution|filesystem|format|forward_list"
    "|fstream|functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream"
    "|iterator|latch|limits|list|locale|map|memory|memory_resource|mutex|new|numbers"
    "|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|semaphore"
    "|set|shared_mutex|source_location|span|sstream|stack|stdexcept|stop_token|streambuf"
    "|string|string_view|syncstream|system_error|thread|tuple|type_traits|typeindex"
    "|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version")
string(JOIN "" QVT_STANDARD_HEADERS ${QVT_STANDARD_HEADERS})
# The dependencies' headers (password hashing, zip archives, dBase files) and the
# compiler's own (vector instructions, the address sanitizer's marks).
set(QVT_DEPENDENCY_HEADERS
    "sodium\\.h|unzip\\.h|xbase64/xbase64\\.h|emmintrin\\.h|sanitizer/asan_interface\\.h")
set(QVT_PLATFORM_CALLS "setlocale|newlocale|uselocale|duplocale|freelocale|mallopt|malloc_trim")
set(QVT_TOP_FLOORS)

macro(qvt_floor folder)
  cmake_parse_arguments(qvt_floor_arg "" "" "USES;FLOORS;QT" ${ARGN})
  list(APPEND QVT_TOP_FLOORS ${folder})
  set(QVT_FLOOR_USES_${folder} ${qvt_floor_arg_USES})
  if(qvt_floor_arg_FLOORS)
    set(QVT_FLOOR_FLOORS_${folder} ${qvt_floor_arg_FLOORS})
  else()
    set(QVT_FLOOR_FLOORS_${folder} .)
  endif()
  set(QVT_FLOOR_QT_${folder} ${qvt_floor_arg_QT})
endmacro()

set(qvt_base platform Qvtcom Qvtdb)
set(qvt_run_time ${qvt_base} dvcommon Dvrun Dvclib)

qvt_floor(platform
  FLOORS . base text files processes comm print draw window/bus window window/testing
  QT window window/bus window/testing)
qvt_floor(Qvtcom USES platform
  FLOORS . base store text time comm)
# The engine-wide pieces at its top (set-up, paths, errors) and the file layer call each
# other.
qvt_floor(Qvtdb USES platform Qvtcom
  FLOORS ". files" records index fields tables)
qvt_floor(table_server USES ${qvt_base})
qvt_floor(dvcommon USES platform Qvtcom
  FLOORS . testing)
qvt_floor(Dvrun USES ${qvt_base} dvcommon
  FLOORS . machine loader tasks services host)
qvt_floor(Dvclib USES platform Qvtcom dvcommon
  FLOORS . base input code parser entry)
qvt_floor(console_io USES ${qvt_run_time})
qvt_floor(Dvr USES ${qvt_run_time} console_io)
qvt_floor(console_compiler USES ${qvt_run_time} console_io)
qvt_floor(debugger USES ${qvt_run_time}
  FLOORS core ui .
  QT ui .)
qvt_floor(accounting_converter USES ${qvt_run_time}
  QT .)
qvt_floor(update_copier USES ${qvt_base}
  QT .)
qvt_floor(unzip USES platform)
qvt_floor(dialup_mail USES platform Qvtcom)
qvt_floor(Dvdb51 USES ${qvt_base} Dvrun
  FLOORS . engine descriptor context server)
qvt_floor(dbase_server USES ${qvt_base} Dvrun)
qvt_floor(Qvtappl USES ${qvt_base} dvcommon Dvrun
  FLOORS . tools program fields docs print drawing mask app forms rules library
         ui ui/grid ui/controls
  QT ui/grid ui ui/controls)
qvt_floor(dvapp USES ${qvt_base} Dvrun Qvtappl)
qvt_floor(script_console USES ${qvt_run_time} Qvtappl
  QT .)
qvt_floor(script_editor USES ${qvt_run_time} Qvtappl
  QT .)
qvt_floor(maintenance USES ${qvt_run_time} Qvtappl unzip
  FLOORS . ui
  QT ui)
qvt_floor(service_host USES ${qvt_run_time} Qvtappl unzip maintenance
  QT .)
# The runtime program: the Qt-free shell, applications and record runs below the windows
# that show them; the floors of each subfolder lie together, in the order of the tree. The
# application's folders call each other, as do the program's start and its forms.
qvt_floor(Qvt USES ${qvt_run_time} Qvtappl debugger script_console maintenance
  FLOORS . tools worker rules
         "app app/jobs app/lines app/pages app/maintenance/caller app/maintenance/documents app/maintenance/lookups app/maintenance/presets app/maintenance/records app/maintenance/script"
         app/documents
         reports/sort reports reports/daout reports/fib reports/labels reports/runs
         reports/screen
         dialogs frames keys console print print/forms print/printers jobs makro mainframe
         printview
         windows/app windows/reports windows/reports/daout windows/reports/params
         windows/reports/browser windows/reports/dialog windows/reports/form_runs
         windows/document_dialogs windows/document_forms
         "program program/forms" program/main
  QT dialogs frames keys console print print/forms print/printers jobs makro mainframe
     printview
     windows/app windows/reports windows/reports/daout windows/reports/params
     windows/reports/browser windows/reports/dialog windows/reports/form_runs
     windows/document_dialogs windows/document_forms
     program program/forms program/main)
# The designer: its Qt-free core and generator below its windows.
qvt_floor(Morv USES ${qvt_run_time} Qvtappl debugger script_editor
  FLOORS core core/appdoc core/forms core/rules core/canvas core/convert/rules_tables
         core/convert gen
         ui/format ui/search ui/tableview ui/script ui ui/commands ui/info ui/pages ui/grid
         program
  QT ui/format ui/search ui/tableview ui/script ui ui/commands ui/info ui/pages ui/grid
     program)
qvt_floor(Dvw USES ${qvt_run_time} Qvtappl debugger script_editor script_console
  QT .)
