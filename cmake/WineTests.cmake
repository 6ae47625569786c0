# Tests run under Wine in prefixes of the build tree: every test of the x64 build under
# Wine's 64-bit loader; of the x86 build only the x86 set (cmake/X86Tests.cmake, label
# x86), under Wine's 32-bit loader. A setup fixture makes a prefix (a copy of the build's
# template, testing/harness/prefix-template) and starts a persistent wineserver; a cleanup
# fixture stops it, which also ends any process a test left behind.

set(TV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TV_HARNESS ${CMAKE_SOURCE_DIR}/testing/harness)
if(TV_ARCH STREQUAL "x86")
  set(TV_WINE_LOADER /usr/lib/wine/wine)
  # Each test of the set has a prefix of its own (wine-run ends what it leaves running).
  set(TV_RUN_ALONE 1)
  # Under an emulator older than qemu 10 a 32-bit program took about a minute to start,
  # longer under load: the tests' waits for a program just started allow this much more
  # (tvt::StartAllowance).
  set(TV_START_ALLOWANCE_MS 300000)
else()
  set(TV_WINE_LOADER /usr/lib/wine/wine64)
  set(TV_RUN_ALONE 0)
  set(TV_START_ALLOWANCE_MS 0)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/X86Tests.cmake)
configure_file(${TV_HARNESS}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set(TV_TEST_OUT ${TV_OUT}/tests)

add_test(NAME wine.prefix.up COMMAND ${TV_HARNESS}/prefix-up ${TV_WINEPREFIX} ${TV_ARCH})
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

# tv_prefix_fixture(fixture prefix runnerVar [prefix-down options]): a Wine prefix with its
# fixture (made and its wineserver started at the start, stopped at the end) and, in
# runnerVar, the script that runs a program there (tv_add_gtest's RUNNER, with FIXTURE
# fixture). Each prefix has a wineserver of its own, so its desktop, windows, named
# objects, RPC endpoints and registry are apart from every other prefix's: tests in two
# prefixes never contend for them and run side by side.
function(tv_prefix_fixture fixture prefix runnerVar)
  set(TV_WINEPREFIX ${prefix})
  set(runner ${CMAKE_BINARY_DIR}/wine-run-${fixture})
  configure_file(${TV_HARNESS}/wine-run.in ${runner} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_test(NAME ${fixture}.prefix.up COMMAND ${TV_HARNESS}/prefix-up ${prefix} ${TV_ARCH})
  set_tests_properties(${fixture}.prefix.up PROPERTIES FIXTURES_SETUP ${fixture})
  add_test(NAME ${fixture}.prefix.down COMMAND ${TV_HARNESS}/prefix-down ${prefix} ${ARGN})
  set_tests_properties(${fixture}.prefix.down PROPERTIES FIXTURES_CLEANUP ${fixture})
  set(${runnerVar} ${runner} PARENT_SCOPE)
endfunction()

# tv_shared_prefix(fixture prefix runnerVar): another prefix kept between runs like the
# tests' own.
function(tv_shared_prefix fixture prefix runnerVar)
  tv_prefix_fixture(${fixture} ${prefix} runner)
  set(${runnerVar} ${runner} PARENT_SCOPE)
endfunction()

# tv_prefix_once(fixture prefix runnerVar): tv_shared_prefix, made by the first call for
# the fixture; later calls give its runner.
function(tv_prefix_once fixture prefix runnerVar)
  get_property(made GLOBAL PROPERTY TV_PREFIX_MADE_${fixture})
  if(NOT made)
    tv_shared_prefix(${fixture} ${prefix} runner)
    set_property(GLOBAL PROPERTY TV_PREFIX_MADE_${fixture} TRUE)
  endif()
  set(${runnerVar} ${CMAKE_BINARY_DIR}/wine-run-${fixture} PARENT_SCOPE)
endfunction()

# tv_tests_in_prefix(fixture prefix): the tests added from here on in this directory and
# the ones it adds after (tv_add_gtest without RUNNER or PREFIX) run in that shared prefix.
macro(tv_tests_in_prefix fixture prefix)
  tv_prefix_once(${fixture} ${prefix} TV_GROUP_RUNNER)
  set(TV_GROUP_FIXTURE ${fixture})
endmacro()

# The locks that stand for something of one prefix (its desktop, the server's window and
# RPC endpoint, the suite's per-user state, named objects, class keys) are named after the
# prefix outside the tests' own one; "<lock>@wine" names the tests' own prefix's lock from
# another prefix.
set(TV_PREFIX_LOCKS desktop driver_window suite_registry vwm_window h80_objects vlnse_class_key)
function(tv_prefix_locks fixture locksVar)
  set(out)
  foreach(lock IN LISTS ${locksVar})
    if(lock MATCHES "^(.*)@wine$")
      list(APPEND out ${CMAKE_MATCH_1})
    elseif(NOT fixture STREQUAL "wine" AND lock IN_LIST TV_PREFIX_LOCKS)
      list(APPEND out ${lock}@${fixture})
    else()
      list(APPEND out ${lock})
    endif()
  endforeach()
  set(${locksVar} ${out} PARENT_SCOPE)
endfunction()

# tv_own_prefix(fixture prefix runnerVar): a Wine prefix of its own for tests that change
# what every program of a prefix sees (the user's settings): the fixture that makes it
# and, at the end, stops it and removes it again (a prefix takes several hundred
# megabytes), and in runnerVar the script that runs a program there.
function(tv_own_prefix fixture prefix runnerVar)
  tv_prefix_fixture(${fixture} ${prefix} runner --remove)
  set(${runnerVar} ${runner} PARENT_SCOPE)
endfunction()

# CTest starts the tests it expects to take longest first, from the times it measured in
# earlier runs of the build folder. A fresh x64 folder starts from the times measured here
# (testing/harness/test-costs-x64.txt, written by scripts/test-costs from a build folder's
# own), so its first run is ordered like later ones: without them the short programs of a
# prefix's lock chain started last and ran one after another at the end. CTest keeps the
# folder's file up to date from then on.
set(TV_COST_DATA ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
if(TV_ARCH STREQUAL "x64" AND NOT EXISTS ${TV_COST_DATA})
  configure_file(${TV_HARNESS}/test-costs-x64.txt ${TV_COST_DATA} COPYONLY)
endif()

# Locks: tests that set the foreground window, move the cursor or inject input share the
# prefix's one desktop and take the lock "desktop"; "driver_window" and "suite_registry"
# guard the server's window and the suite's per-user state (its registry keys and the
# user's configuration folder, where a server test's application may save its own).
# tv_add_gtest(name SOURCES ... LIBS ... [LOCKS ...] [DEPENDS targets...] [DLLS targets...]
#              [RUNNER script FIXTURE name | PREFIX name])
# One test program, run under Wine as one CTest test. DLLS are the suite's libraries the
# program links at load time or loads from beside itself; they are copied beside it.
# RUNNER and FIXTURE run it in another prefix (default: wine-run in the tests' prefix,
# fixture "wine"); PREFIX name in the shared prefix wineprefix-<name> (fixture
# wine_<name>), which takes a long program's lock chain off a busy prefix. It passes only
# when it also printed the test framework's closing summary (testing/harness/gtest-ended).
# In the x86 build a program of the x86 set runs as tv_x86_add_tests says; the others are
# left out of that build (tv_x86_only_the_set).
function(tv_add_gtest name)
  cmake_parse_arguments(T "" "RUNNER;FIXTURE;PREFIX" "SOURCES;LIBS;LOCKS;DEPENDS;DLLS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TV_TEST_OUT} TV_TEST_PROGRAM TRUE)
  # The program's own sources (those of a tests folder) compile without optimisation,
  # which saves a test file about a quarter of its compile time; product code that the program
  # builds in keeps the tree's options, so it is tested as it ships. (A source's options
  # hold for every target of its folder: a helper program that shares one keeps its own.)
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "/tests/.*\\.(c|cpp|cc|cxx)$")
      set_source_files_properties(${source} PROPERTIES
        COMPILE_OPTIONS "$<$<BOOL:$<TARGET_PROPERTY:TV_TEST_PROGRAM>>:-O0>")
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE tvtest GTest::gmock GTest::gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  foreach(dll ${T_DLLS})
    tv_test_dll_copy(${dll})
    add_dependencies(${name} tvcopy_${dll})
  endforeach()
  if(TV_ARCH STREQUAL "x86" AND name IN_LIST TV_X86_PROGRAMS)
    tv_x86_add_tests(${name} "${T_LOCKS}")
    return()
  endif()
  if(T_PREFIX)
    tv_prefix_once(wine_${T_PREFIX} ${CMAKE_BINARY_DIR}/wineprefix-${T_PREFIX} T_RUNNER)
    set(T_FIXTURE wine_${T_PREFIX})
  endif()
  if(NOT T_RUNNER AND TV_GROUP_RUNNER)
    set(T_RUNNER ${TV_GROUP_RUNNER})
    set(T_FIXTURE ${TV_GROUP_FIXTURE})
  endif()
  if(NOT T_RUNNER)
    set(T_RUNNER ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  add_test(NAME ${name} COMMAND ${TV_HARNESS}/gtest-ended ${T_RUNNER} $<TARGET_FILE:${name}>)
  if(NOT T_FIXTURE)
    set(T_FIXTURE wine)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${T_FIXTURE} TIMEOUT 300)
  if(T_LOCKS)
    tv_prefix_locks(${T_FIXTURE} T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()
