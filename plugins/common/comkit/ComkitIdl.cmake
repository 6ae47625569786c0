# Interface definitions compiled with widl, for the COM plug-ins and their fakes.
#
# comkit_idl(<name> <file.idl>)
#   widl makes the header <name>.h, the identifiers <name>_i.c and the type library
#   <name>.tlb of the build's target. The static library <name>_idl carries the
#   identifiers and puts the header's folder on the include path of what links it.
# comkit_embed_typelib(<target> <name>)
#   Embeds <name>.tlb in the target module as resource TYPELIB 1, where
#   LoadTypeLibEx(module path) and comkit::RegisterTypeLibrary find it.
#
# widl needs the system IDL files for a type library (Debian's libwine-dev) and stdole2.tlb
# for importlib (Wine's own).
find_program(TV_WIDL ${TV_TRIPLE}-widl REQUIRED)
find_path(COMKIT_IDL_INCLUDE oaidl.idl PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
find_path(COMKIT_STDOLE_DIR stdole2.tlb
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/x86_64-linux-gnu/wine/i386-windows
                /usr/lib/i386-linux-gnu/wine/i386-windows /usr/lib/wine/x86_64-windows /usr/lib/wine/i386-windows
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
if(TV_ARCH STREQUAL "x86")
  set(COMKIT_WIDL_ARCH --win32)
else()
  set(COMKIT_WIDL_ARCH --win64)
endif()

function(comkit_idl name idl)
  get_filename_component(idl ${idl} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_idl)
  file(MAKE_DIRECTORY ${dir})
  set(widl ${TV_WIDL} ${COMKIT_WIDL_ARCH} -I ${COMKIT_IDL_INCLUDE} -I ${CMAKE_CURRENT_SOURCE_DIR} -L ${COMKIT_STDOLE_DIR})
  add_custom_command(
    OUTPUT ${dir}/${name}.h ${dir}/${name}_i.c ${dir}/${name}.tlb
    COMMAND ${widl} -h -o ${dir}/${name}.h ${idl}
    COMMAND ${widl} -u -o ${dir}/${name}_i.c ${idl}
    COMMAND ${widl} -t -o ${dir}/${name}.tlb ${idl}
    DEPENDS ${idl}
    COMMENT "widl ${name}.idl")
  add_custom_target(${name}_idl_files DEPENDS ${dir}/${name}.h ${dir}/${name}_i.c ${dir}/${name}.tlb)
  add_library(${name}_idl STATIC ${dir}/${name}_i.c)
  add_dependencies(${name}_idl ${name}_idl_files)
  target_include_directories(${name}_idl PUBLIC ${dir})
  set_property(TARGET ${name}_idl PROPERTY COMKIT_TYPELIB ${dir}/${name}.tlb)
endfunction()

function(comkit_embed_typelib target name)
  get_target_property(tlb ${name}_idl COMKIT_TYPELIB)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_typelib.rc)
  file(WRITE ${rc}.in "1 TYPELIB \"${tlb}\"\n")
  configure_file(${rc}.in ${rc} COPYONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb})
  add_dependencies(${target} ${name}_idl_files)
endfunction()
