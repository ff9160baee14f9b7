# One GoogleTest executable per folder; every test name starts with the folder and a dot,
# so that one folder's tests run alone with `ctest -R '^gif\.'`. LOCK names a resource that the
# executable's tests hold while they run: ctest runs no two tests of the same lock at once.
find_package(GTest QUIET)

function(vexaloom_add_tests folder)
  if(NOT VEXALOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LOCK" "" ${ARGN})
  set(target test_${folder})
  set(lock)
  set(timeout 300)
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
    # The locked tests run a whole program under Xvfb with real input; on a loaded two-core
    # machine a lit effect's session needs more than five minutes. A hung one is still cut off.
    set(timeout 600)
  endif()
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/cmake/TestRuntime.cpp ${CMAKE_SOURCE_DIR}/cmake/TestLeakCheck.cpp)
  target_link_libraries(${target} PRIVATE ${VEXALOOM_CORE} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  include(GoogleTest)
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${timeout} ${lock})
endfunction()
