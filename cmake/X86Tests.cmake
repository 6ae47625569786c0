# The x86 set: the test programs of the x86 build that run under Wine's 32-bit loader
# (CTest label x86; `make test` runs them after the x64 tests wherever 32-bit programs
# can run, natively or emulated). In the x86 build only these are tests; the other test
# programs are built, not run: the x64 run tests the same sources.
#
# Where the machine has no 32-bit execution, every 32-bit program takes about a minute to
# start under emulation, and runs several times slower: so the set holds one program for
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
  # The installer's custom actions (__stdcall, exported undecorated), called as the
  # package calls them and through their own installer call.
  "setupaid_tests=*"
  # The Maya plug-in in the fake Maya against the fake driver: its exports and commands,
  # the procedures the device's events run, the queries and a bad one.
  "kvomaya_host_tests=MayaPlugin.EntryPointsRegisterTheCommandsAndASecondInitializeReplacesTheObject:MayaPlugin.ButtonsMotionAndTheDriversAssignmentsRunTheirProcedures:MayaPlugin.QueriesOfTheDevice"
  # The Photoshop and Acrobat plug-ins in their fake hosts against the fake driver.
  "kvophotoshop_module_tests=*"
  "kvoacrobat_module_tests=*"
  # The whole server: KvoSrv with the shared-memory transport, a UI layer, the USB layer
  # over the simulated device, and a client through the client library, all 32-bit.
  "ziappdll_tests=ServerTest.AClientReceivesMotionButtonsAndSyncAnswersAndClosesCleanly"
)
# A test of the set ends within this many seconds, or fails.
set(TV_X86_TIMEOUT 1200)

# tv_x86_filter(name filterVar): the gtest filter of a test program of the x86 set, or
# empty when it is not in the set.
function(tv_x86_filter name filterVar)
  set(found "")
  foreach(entry IN LISTS TV_X86_TESTS)
    if(entry MATCHES "^${name}=(.*)$")
      set(found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${filterVar} "${found}" PARENT_SCOPE)
endfunction()
