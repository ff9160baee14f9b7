# One GoogleTest executable per folder; every test name starts with the folder and a dot,
# so that one folder's tests run alone with `ctest -R '^gif\.'`.
#
# Starting a test program costs more than most of its tests: a sanitized process maps some 150
# system libraries (FFmpeg's, Qt's, Mesa's) before its first test. So CTest runs each program in
# parts of about VEXALOOM_TESTS_PER_PART tests (GoogleTest's own sharding: every test runs in
# exactly one part, in the program's order), named <folder>.part<K>of<N>; each test of a part
# still prints its own result. EACH registers every test on its own instead (the real-input
# sessions, which each take a minute and are worth running side by side), as <folder>.<Suite>.<Name>.
# LOCK names a resource that the executable's tests hold while they run: ctest runs no two tests
# of the same lock at once.
find_package(GTest QUIET)
set(VEXALOOM_TESTS_PER_PART 12 CACHE STRING "About how many tests one CTest part of a test program runs")

function(vexaloom_add_tests folder)
  if(NOT VEXALOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "EACH" "LOCK" "" ${ARGN})
  set(target test_${folder})
  set(lock)
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
  endif()
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/cmake/TestRuntime.cpp ${CMAKE_SOURCE_DIR}/cmake/TestLeakCheck.cpp)
  target_link_libraries(${target} PRIVATE ${VEXALOOM_CORE} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # The tests' own code is assertions and set-up: unoptimised it compiles in a third of the time,
  # and the sanitizers check it all the same. The library under test keeps its optimisation.
  target_compile_options(${target} PRIVATE -O0)
  vexaloom_precompile(${target} <gtest/gtest.h> <chrono> <filesystem> <fstream> <sstream> <thread>)
  if(ARG_EACH)
    # A whole program under Xvfb with real input; on a loaded two-core machine a lit effect's
    # session needs more than five minutes. A hung one is still cut off.
    include(GoogleTest)
    gtest_discover_tests(${target}
      TEST_PREFIX "${folder}."
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        TIMEOUT 600 ${lock}
        # Each session keeps a core busy with its X server, its program and its input; scripts/test
        # offers half as many desks as there are cores, so that they leave room for the rest.
        RESOURCE_GROUPS desks:1)
    return()
  endif()
  # The number of parts follows the tests written in the sources (a parameterised test counts
  # once); the configure runs again when a test file changes.
  set(tests 0)
  foreach(source IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(path ${source} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} found REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
    list(LENGTH found n)
    math(EXPR tests "${tests} + ${n}")
  endforeach()
  math(EXPR parts "(${tests} + ${VEXALOOM_TESTS_PER_PART} - 1) / ${VEXALOOM_TESTS_PER_PART}")
  if(parts LESS 1)
    set(parts 1)
  endif()
  math(EXPR last "${parts} - 1")
  foreach(k RANGE ${last})
    math(EXPR shown "${k} + 1")
    set(name "${folder}.part${shown}of${parts}")
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/RunTest.sh $<TARGET_FILE:${target}>)
    # A part runs a dozen tests one after another: a part on a loaded two-core machine gets the
    # time a dozen slow tests need. A hung test still ends its part.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${parts};GTEST_SHARD_INDEX=${k}"
      TIMEOUT 900 ${lock})
  endforeach()
endfunction()
