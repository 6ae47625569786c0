# Tests run the x64 build under Wine's 64-bit loader in a prefix of the build tree.
# A setup fixture makes the prefix and starts a persistent wineserver; a cleanup
# fixture stops it, which also ends any process a test left behind.

set(TV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TV_HARNESS ${CMAKE_SOURCE_DIR}/testing/harness)
configure_file(${TV_HARNESS}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set(TV_TEST_OUT ${TV_OUT}/tests)

add_test(NAME wine.prefix.up COMMAND ${TV_HARNESS}/prefix-up ${TV_WINEPREFIX})
set_tests_properties(wine.prefix.up PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine.prefix.down COMMAND ${TV_HARNESS}/prefix-down ${TV_WINEPREFIX})
set_tests_properties(wine.prefix.down PROPERTIES FIXTURES_CLEANUP wine)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# tv_test_dll_copy(dll): one target per library that keeps its copy beside the test
# programs current, also when the library is rebuilt and no test program relinks.
function(tv_test_dll_copy dll)
  if(NOT TARGET tvcopy_${dll})
    add_custom_target(tvcopy_${dll} ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TV_TEST_OUT}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${dll}> ${TV_TEST_OUT}/
      VERBATIM)
    add_dependencies(tvcopy_${dll} ${dll})
  endif()
endfunction()

# tv_own_prefix(fixture prefix runnerVar): a Wine prefix of its own for tests that change
# what every program of a prefix sees (the user's settings): the fixture that makes it
# and, at the end, stops it and removes it again (a prefix takes several hundred
# megabytes), and in runnerVar the script that runs a program there (tv_add_gtest's
# RUNNER, with FIXTURE fixture).
function(tv_own_prefix fixture prefix runnerVar)
  set(TV_WINEPREFIX ${prefix})
  set(runner ${CMAKE_BINARY_DIR}/wine-run-${fixture})
  configure_file(${TV_HARNESS}/wine-run.in ${runner} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_test(NAME ${fixture}.prefix.up COMMAND ${TV_HARNESS}/prefix-up ${prefix})
  set_tests_properties(${fixture}.prefix.up PROPERTIES FIXTURES_SETUP ${fixture})
  add_test(NAME ${fixture}.prefix.down COMMAND ${TV_HARNESS}/prefix-down ${prefix} --remove)
  set_tests_properties(${fixture}.prefix.down PROPERTIES FIXTURES_CLEANUP ${fixture})
  set(${runnerVar} ${runner} PARENT_SCOPE)
endfunction()

# Locks: tests that set the foreground window, move the cursor or inject input share the
# prefix's one desktop and take the lock "desktop"; "driver_window" and "suite_registry"
# guard the server's window and the suite's per-user state (its registry keys and the
# user's configuration folder, where a server test's application may save its own).
# tv_add_gtest(name SOURCES ... LIBS ... [LOCKS ...] [DEPENDS targets...] [DLLS targets...]
#              [RUNNER script FIXTURE name])
# One test program, run under Wine as one CTest test. DLLS are the suite's libraries the
# program links at load time; they are copied beside it. RUNNER and FIXTURE run it in
# another prefix (default: wine-run in the tests' prefix, fixture "wine").
function(tv_add_gtest name)
  cmake_parse_arguments(T "" "RUNNER;FIXTURE" "SOURCES;LIBS;LOCKS;DEPENDS;DLLS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TV_TEST_OUT})
  target_link_libraries(${name} PRIVATE tvtest GTest::gmock GTest::gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  foreach(dll ${T_DLLS})
    tv_test_dll_copy(${dll})
    add_dependencies(${name} tvcopy_${dll})
  endforeach()
  if(T_RUNNER)
    add_test(NAME ${name} COMMAND ${T_RUNNER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_FIXTURE)
    set(T_FIXTURE wine)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${T_FIXTURE} TIMEOUT 300)
  if(T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()
