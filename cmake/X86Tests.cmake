# The x86 set: the test programs of the x86 build that run under Wine's 32-bit loader
# (CTest label x86; `make test` runs them after the x64 tests wherever 32-bit programs
# can run, natively or emulated). The x86 build makes the deliverables, what they link,
# and of the test side only these programs and what they need; the other test programs
# are neither built nor run there: the x64 run tests the same sources.
#
# Where the machine has no 32-bit execution, 32-bit programs run several times slower
# under emulation, and the x64 run tests the same sources: so the set holds one program for
# each 32-bit deliverable, loading the deliverable itself and running its main path and
# an error path, and one whole-server run, each with the gtest filter of the tests chosen
# from it. They run in parallel, each in a prefix of its own.
#
# Each entry: "<test program>=<gtest filter>".
set(TV_X86_TESTS
  # The class library's exports: its classes bound through a module's exports, as the
  # office adapters bind them (thiscall members, decorated names).
  "kvolib_exports_tests=*"
  # The framework's 8-bit build: records, events, the client message window, button
  # assignments.
  "kvoframework_a_tests=*"
  # The installer's custom actions (__stdcall, exported undecorated) called as the
  # package calls them, their user interface and their own installer call.
  "setupaid_tests=-CustomAction.*"
  # The Photoshop and Acrobat plug-ins in their fake hosts against the fake driver.
  "kvophotoshop_module_tests=*"
  "kvoacrobat_module_tests=*"
)
# The tests of the set whose 32-bit processes run several threads side by side. Where
# the threads of a 32-bit program share one thread-local segment (user-mode emulation
# older than qemu 10; scripts/x86-check --threads tells), such a process crashes under
# Wine: there they are skipped, and say why. A program also in the list above is a second
# test, <program>_threads.
set(TV_X86_THREADED_TESTS
  # The custom actions in the installer's own custom-action server.
  "setupaid_tests=CustomAction.*"
  # The Maya plug-in in the fake Maya against the fake driver: its exports and commands,
  # the procedures the device's events run, the queries and a bad one.
  "kvomaya_host_tests=MayaPlugin.EntryPointsRegisterTheCommandsAndASecondInitializeReplacesTheObject:MayaPlugin.ButtonsMotionAndTheDriversAssignmentsRunTheirProcedures:MayaPlugin.QueriesOfTheDevice"
  # The whole server: KvoSrv with the shared-memory transport, a UI layer, the USB layer
  # over the simulated device, and a client through the client library, all 32-bit.
  "ziappdll_tests=ServerTest.AClientReceivesMotionButtonsAndSyncAnswersAndClosesCleanly"
)
# A test of the set ends within this many seconds, or fails.
set(TV_X86_TIMEOUT 1200)
# The exit code of a skipped test.
set(TV_X86_SKIP_CODE 77)

# The set's tests: TV_X86_PROGRAMS the programs; for each program P, TV_X86_TESTS_OF_<P>
# its tests as "<test>=<filter>", and TV_X86_THREADED_<test> for the threaded ones;
# TV_X86_CTEST_NAMES every CTest test they make (their prefixes' included).
set(TV_X86_PROGRAMS)
set(TV_X86_CTEST_NAMES)
foreach(list TV_X86_TESTS TV_X86_THREADED_TESTS)
  foreach(entry IN LISTS ${list})
    string(REGEX REPLACE "=.*" "" program "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" filter "${entry}")
    set(test ${program})
    if(list STREQUAL "TV_X86_THREADED_TESTS")
      if(program IN_LIST TV_X86_PROGRAMS)
        set(test ${program}_threads)
      endif()
      set(TV_X86_THREADED_${test} TRUE)
    endif()
    list(APPEND TV_X86_PROGRAMS ${program})
    list(APPEND TV_X86_TESTS_OF_${program} "${test}=${filter}")
    list(APPEND TV_X86_CTEST_NAMES ${test} x86_${test}.prefix.up x86_${test}.prefix.down)
  endforeach()
endforeach()
list(REMOVE_DUPLICATES TV_X86_PROGRAMS)

# tv_x86_add_tests(program locks): the tests of a program of the set, each with its
# filter, the label x86 and a prefix of its own (removed at the end, fixture x86_<test>,
# labelled too), so no lock named after a prefix holds one of them back for another; the
# program gets the printer of failures that survives the emulation. A threaded test is
# skipped (exit code TV_X86_SKIP_CODE, with the reason) where threads do not work.
function(tv_x86_add_tests program locks)
  target_sources(${program} PRIVATE ${TV_HARNESS}/failure_printer.cpp)
  foreach(entry IN LISTS TV_X86_TESTS_OF_${program})
    string(REGEX REPLACE "=.*" "" test "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" filter "${entry}")
    tv_own_prefix(x86_${test} ${CMAKE_BINARY_DIR}/wineprefix-${test} runner)
    add_test(NAME ${test} COMMAND ${TV_HARNESS}/gtest-ended ${runner} $<TARGET_FILE:${program}>
             --gtest_filter=${filter})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED x86_${test} TIMEOUT ${TV_X86_TIMEOUT})
    set_tests_properties(${test} x86_${test}.prefix.up x86_${test}.prefix.down PROPERTIES LABELS x86)
    if(TV_X86_THREADED_${test})
      set_tests_properties(${test} PROPERTIES ENVIRONMENT TV_X86_THREADS=1 SKIP_RETURN_CODE ${TV_X86_SKIP_CODE})
    endif()
    if(locks)
      set(test_locks ${locks})
      tv_prefix_locks(x86_${test} test_locks)
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${test_locks}")
    endif()
  endforeach()
endfunction()

# tv_x86_only_the_set(): called once, at the end of the x86 build's configuration. A
# target stays in the build's default ("all") when it is a program of the set or makes
# what lands in bin: a program or library whose output folder is below bin, or a custom
# target other than the copies beside the tests (tv_test_dll_copy); every other one is
# built only when one of those needs it. CTest leaves out every test but the set's and
# their prefixes' (CTestCustom.cmake in the build folder).
function(tv_x86_only_the_set)
  if(NOT TV_ARCH STREQUAL "x86")
    return()
  endif()
  foreach(program IN LISTS TV_X86_PROGRAMS)
    if(NOT TARGET ${program})
      message(FATAL_ERROR "The x86 set names ${program}, which is no test program")
    endif()
  endforeach()
  set(ignored)
  _tv_x86_trim(${CMAKE_SOURCE_DIR} "${TV_X86_PROGRAMS}" "${TV_X86_CTEST_NAMES}" ignored)
  list(JOIN ignored "\n  " ignored)
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
       "# Made by cmake/X86Tests.cmake: the x86 build runs only the x86 set.\n"
       "set(CTEST_CUSTOM_TESTS_IGNORE\n  ${ignored})\n")
endfunction()

# _tv_x86_trim(dir programs tests ignoredVar): the targets of dir and the folders below it
# as tv_x86_only_the_set says; appends their tests outside `tests` to ignoredVar.
function(_tv_x86_trim dir programs tests ignoredVar)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    set(keep FALSE)
    if(target IN_LIST programs OR type STREQUAL "INTERFACE_LIBRARY")
      set(keep TRUE)
    elseif(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY)$")
      get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
      string(FIND "${out}/" "${TV_OUT}/bin/" at)
      if(at EQUAL 0)
        set(keep TRUE)
      endif()
    elseif(type STREQUAL "UTILITY" AND NOT target MATCHES "^tvcopy_")
      set(keep TRUE)
    endif()
    if(NOT keep)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
  set(ignored ${${ignoredVar}})
  get_property(dir_tests DIRECTORY ${dir} PROPERTY TESTS)
  foreach(test IN LISTS dir_tests)
    if(NOT test IN_LIST tests)
      list(APPEND ignored ${test})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tv_x86_trim(${sub} "${programs}" "${tests}" ignored)
  endforeach()
  set(${ignoredVar} ${ignored} PARENT_SCOPE)
endfunction()
