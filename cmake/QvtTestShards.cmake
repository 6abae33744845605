# Run after a test program is linked (cmake -P): lists its cases and writes the CTest file
# that runs them in shards, each shard one process running a share of the cases
# (GoogleTest's own sharding: case i runs in shard i mod N). A process per case would
# load the project's libraries, and often Qt, once for every case: most of the time of a
# test run went there.
#
# Variables: BIN (the program), OUT (the CTest file to write), LABELS (;-list),
# WORKDIR, CASES_PER_SHARD, MAX_SHARDS.
execute_process(COMMAND "${BIN}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BIN} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# Case lines are indented under their suite's line.
string(REGEX MATCHALL "\n  [^ \n#][^\n]*" cases "\n${listing}")
list(LENGTH cases count)
get_filename_component(name "${BIN}" NAME)

set(content "# Written by QvtTestShards.cmake for ${name}: ${count} cases\n")
if(count EQUAL 0)
  file(WRITE "${OUT}" "${content}")
  return()
endif()
math(EXPR shards "(${count} + ${CASES_PER_SHARD} - 1) / ${CASES_PER_SHARD}")
if(shards GREATER MAX_SHARDS)
  set(shards ${MAX_SHARDS})
endif()
math(EXPR last "${shards} - 1")
string(REPLACE ";" "\\;" labels "${LABELS}")
foreach(index RANGE ${last})
  math(EXPR number "${index} + 1")
  set(test "${name}.${number}of${shards}")
  string(APPEND content
    "add_test([=[${test}]=] [=[${BIN}]=] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([=[${test}]=] PROPERTIES LABELS [=[${labels}]=]"
    " WORKING_DIRECTORY [=[${WORKDIR}]=]"
    " ENVIRONMENT [=[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]=])\n")
endforeach()
file(WRITE "${OUT}" "${content}")
