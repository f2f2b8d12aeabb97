# Writes a ctest file with one test per test suite of a GoogleTest program (or per part of
# a large one): the program run with a filter for that suite. The sanitizer build runs its
# tests this way, since there a program's own start and exit (the loader's relocations, the
# sanitizers' set-up and the leak check's scan) take seconds, more than most tests.
#
#   cmake -D PROGRAM=... -D PREFIX=dir. -D OUTPUT=file -D TEST_LIST=name_TESTS
#         -D WORKING_DIR=... -D OWN_PROCESS=own_process_suites.txt -P SuiteTests.cmake
#
# The suites OWN_PROCESS names run a process a test instead; those it marks "cycles" with
# the leak check off (the file says why).
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...) in script mode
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
    set(tests_${current} "")
  elseif(current AND line MATCHES "^  ([^ #]+)")
    list(APPEND tests_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()
# A suite of many tests (a table of cases, each a test) is cut into processes of at most
# this many, so that no one process holds the gate up for minutes.
set(most_in_one 25)
set(script "")
set(names "")
macro(add_process test filter cost)
  string(APPEND script "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  # With no timings yet, ctest starts the processes with the most tests first.
  string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] COST ${cost})\n")
  list(APPEND names "${test}")
endmacro()
set(own "")
set(cyclic "")
set(cyclic_names "")
file(STRINGS "${OWN_PROCESS}" own_lines REGEX "^[A-Za-z]")
foreach(line IN LISTS own_lines)
  string(REGEX MATCH "^[A-Za-z0-9_]+" own_name "${line}")
  list(APPEND own "${own_name}")
  if(line MATCHES " cycles$")
    list(APPEND cyclic "${own_name}")
  endif()
endforeach()
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  string(REGEX REPLACE "^.*/" "" base "${suite}")
  if(base IN_LIST own)
    foreach(one IN LISTS tests_${suite})
      add_process("${PREFIX}${suite}.${one}" "${suite}.${one}" 1)
      if(base IN_LIST cyclic)
        list(APPEND cyclic_names "${PREFIX}${suite}.${one}")
      endif()
    endforeach()
    continue()
  endif()
  math(EXPR parts "(${count} + ${most_in_one} - 1) / ${most_in_one}")
  if(parts LESS 2)
    add_process("${PREFIX}${suite}" "${suite}.*" ${count})
  else()
    foreach(part RANGE 1 ${parts})
      math(EXPR first "(${part} - 1) * ${most_in_one}")
      list(SUBLIST tests_${suite} ${first} ${most_in_one} chunk)
      list(LENGTH chunk in_part)
      list(TRANSFORM chunk PREPEND "${suite}.")
      list(JOIN chunk ":" filter)
      add_process("${PREFIX}${suite}-${part}of${parts}" "${filter}" ${in_part})
    endforeach()
  endif()
endforeach()
string(APPEND script "set(${TEST_LIST} [==[${names}]==])\n")
string(APPEND script "set(${TEST_LIST}_CYCLES [==[${cyclic_names}]==])\n")
file(WRITE "${OUTPUT}" "${script}")
