# Precompiled headers: windows.h, which nearly every C++ file of the tree includes and
# which costs more to read than most files themselves, is compiled once per build tree
# (target tvpch) and every C++ target reuses it; the test programs (tv_add_gtest) reuse
# tvpch_test instead, windows.h with the test framework (GoogleTest and GoogleMock), which
# costs a test file about a second more than windows.h.
#
# Order: include this module before the modules are added; call tv_precompile_headers()
# once, after the last add_subdirectory, when every target exists.
#
# tvpch is built with the tree's own definitions and options; GCC takes it in every target
# whose definitions agree and otherwise refuses it (-Winvalid-pch says so) and reads the
# header itself, so a file means the same with or without it. Left out: C sources (a few
# generated stubs), targets with compile options of their own (the 8-bit client shim
# undefines UNICODE), targets that set DISABLE_PRECOMPILE_HEADERS (the check that the wire
# headers compile alone) and targets outside the source tree (GoogleTest's own).
#
# The test programs' own sources compile without optimisation (tv_add_gtest), and so
# does tvpch_test; the product sources a test program builds in keep the tree's options
# and read their headers themselves (GCC refuses a header compiled at another level).
#
# Only windows.h in the product's: with GCC 12 a header compiled ahead loses its "#pragma
# GCC diagnostic" lines, and the standard library's string traits rely on them to silence
# false -Warray-bounds warnings, so <string> and everything that includes it stay out; the
# other standard headers would move <cwchar> ahead of strsafe.h's renaming of the unsafe
# string functions. The test programs' one holds the test framework all the same: their
# own sources compile without optimisation, where those false warnings do not arise, and
# the ones that include strsafe.h read their headers themselves. No project header
# either: every object would depend on it. -DTV_PCH=OFF builds without (a file that
# forgot to include windows.h shows there).
#
# ccache still hits across checkouts: the header is named in <> form, so the generated
# header holds no absolute path, and the launcher in the top CMakeLists gives ccache the
# sloppiness precompiled headers need.

option(TV_PCH "Compile windows.h once for the whole tree" ON)

# _tv_pch_apply(target): the target reuses tvpch where it fits (see above).
function(_tv_pch_apply target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_property(tree_options DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
  if(imported OR disabled OR own OR reused OR NOT "${options}" STREQUAL "${tree_options}")
    return()
  endif()
  get_target_property(test_program ${target} TV_TEST_PROGRAM)
  get_target_property(sources ${target} SOURCES)
  set(cxx FALSE)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(c|cpp|cc|cxx)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      get_target_property(dir ${target} SOURCE_DIR)
      if(NOT EXISTS ${dir}/${source})
        get_target_property(dir ${target} BINARY_DIR)
      endif()
      set(source ${dir}/${source})
    endif()
    set(skip FALSE)
    if(source MATCHES "\\.c$")
      set(skip TRUE)
    else()
      set(cxx TRUE)
      if(test_program)
        get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(NOT options MATCHES "-O0")
          set(skip TRUE)
        elseif(EXISTS ${source})
          file(STRINGS ${source} skip REGEX "#include [<\"]strsafe\\.h[>\"]")
        endif()
      endif()
    endif()
    if(skip)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(cxx AND test_program)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM tvpch_test)
  elseif(cxx)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM tvpch)
  endif()
endfunction()

# _tv_pch_walk(dir): _tv_pch_apply for the targets of dir and of its subdirectories inside
# the source tree.
function(_tv_pch_walk dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(NOT target MATCHES "^tvpch(_test)?$")
      _tv_pch_apply(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    string(FIND "${sub}/" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      _tv_pch_walk(${sub})
    endif()
  endforeach()
endfunction()

function(tv_precompile_headers)
  if(NOT TV_PCH)
    return()
  endif()
  # A C source too: CMake wants the C form of the header in a target that has C sources
  # and reuses tvpch, although those sources skip it.
  set(empty ${CMAKE_BINARY_DIR}/pch/empty)
  file(CONFIGURE OUTPUT ${empty}.cpp CONTENT "")
  file(CONFIGURE OUTPUT ${empty}.c CONTENT "")
  add_library(tvpch OBJECT ${empty}.cpp ${empty}.c)
  target_precompile_headers(tvpch PRIVATE <windows.h>)
  # The test programs' one: the same, with the test framework's headers and definitions.
  add_library(tvpch_test OBJECT ${empty}.cpp ${empty}.c)
  target_link_libraries(tvpch_test PRIVATE GTest::gmock)
  target_compile_options(tvpch_test PRIVATE -O0)
  # (The C form, for the C sources of test programs, which skip it, has windows.h only.)
  target_precompile_headers(tvpch_test PRIVATE <windows.h> "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>"
                            "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>")
  _tv_pch_walk(${CMAKE_SOURCE_DIR})
endfunction()
