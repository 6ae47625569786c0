# Helpers shared by every module of the build.

# tv_def_exports(target def): exports come from the module's .def file, undecorated.
function(tv_def_exports target def)
  target_sources(${target} PRIVATE ${def})
  set_target_properties(${target} PROPERTIES PREFIX "")
  # A .def name without its stdcall decoration binds to the decorated symbol: say so, so
  # the 32-bit link does not warn about every such export.
  target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
endfunction()

# tv_ordinal_import_lib(name def): an import library from a .def of "NAME @n NONAME"
# lines, so callers bind by ordinal. Creates the imported target tv::<name>.
function(tv_ordinal_import_lib name def dll_target)
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${name}_ord.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_DLLTOOL} -d ${def} -D ${name}.dll -l ${lib}
    DEPENDS ${def}
    COMMENT "Ordinal import library for ${name}.dll")
  add_custom_target(${name}_ordlib DEPENDS ${lib})
  add_library(${name}_ord INTERFACE)
  add_dependencies(${name}_ord ${name}_ordlib ${dll_target})
  target_link_libraries(${name}_ord INTERFACE ${lib})
  add_library(tv::${name} ALIAS ${name}_ord)
endfunction()

# tv_width_library(name): the INTERFACE library `name` that stands for the build's own
# character width of a library built in both: name_a (ANSI) in the x86 build, name_w
# (UTF-16) otherwise.
function(tv_width_library name)
  add_library(${name} INTERFACE)
  if(TV_ARCH STREQUAL "x86")
    target_link_libraries(${name} INTERFACE ${name}_a)
  else()
    target_link_libraries(${name} INTERFACE ${name}_w)
  endif()
endfunction()
