# Writes a ctest file with one test per test suite of a GoogleTest program: the program run
# with a filter for that suite. The sanitizer build runs its tests this way, since there a
# program's own start and exit (the loader's relocations, the sanitizers' set-up and the
# leak check's scan) take seconds, more than most tests.
#
#   cmake -D PROGRAM=... -D PREFIX=dir. -D OUTPUT=file -D TEST_LIST=name_TESTS
#         -D WORKING_DIR=... -P SuiteTests.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()
# Brackets and semicolons (in the comments after typed or parameterised tests) would split
# the list wrongly; suite names never hold them.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(count_${current} 0)
  elseif(current AND line MATCHES "^  [^ ]")
    math(EXPR count_${current} "${count_${current}} + 1")
  endif()
endforeach()
set(script "")
set(names "")
foreach(suite IN LISTS suites)
  set(test "${PREFIX}${suite}")
  string(APPEND script "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
  # With no timings yet, ctest starts the suites with the most tests first.
  string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] COST ${count_${suite}})\n")
  list(APPEND names "${test}")
endforeach()
string(APPEND script "set(${TEST_LIST} [==[${names}]==])\n")
file(WRITE "${OUTPUT}" "${script}")
