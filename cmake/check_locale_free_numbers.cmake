cmake_minimum_required(VERSION 3.25)
# Numbers are read and written without the process locale, which Qt sets from the
# environment (a German desktop makes the C library read "1.5" as 1 and write "1,5").
# Fails when a source, header or test under ROOT (benchmarks and examples aside, which
# print figures for a person) reads or writes a floating-point number through the C
# library's locale-dependent conversions: strtod, strtof, strtold, atof, std::stod,
# std::stof, std::stold, a scanf with a floating-point conversion, or a printf with one.
# The base library's Qvtcom/base/c_numbers.h has the locale-free conversions.
#   cmake -DROOT=<source root> [-DBUILD=<build folder>] -P <this>
file(GLOB_RECURSE sources ${ROOT}/*.h ${ROOT}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^${ROOT}/(bench|examples|build[^/]*)/")
if(BUILD)
  list(FILTER sources EXCLUDE REGEX "^${BUILD}/")
endif()
# The one test that shows what the C library itself does under a German locale.
list(REMOVE_ITEM sources ${ROOT}/Qvtcom/tests/c_numbers_test.cpp)

# A call not made through an object ("store.printf" is the object store's own, locale-free).
set(call "(^|[^A-Za-z0-9_.>])(std::)?")
set(pattern
    "${call}(strtod|strtof|strtold|atof)[ \t]*\\(|std::sto(d|f|ld)[ \t]*\\(|${call}v?[fs]?scanf[ \t]*\\([^;]*%[*0-9]*[lL]?[aAeEfFgG]|${call}v?(sn|s|f|as|d)?printf[ \t]*\\([^;]*%[-+ #0-9.*]*[lL]?[aAeEfFgG]")
set(found)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${ROOT} ${source})
    string(STRIP "${line}" line)
    list(APPEND found "${name}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Locale-dependent number conversions (use Qvtcom/base/c_numbers.h):\n  ${text}")
endif()
