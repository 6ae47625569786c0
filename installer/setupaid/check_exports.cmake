# Fails the build when the DLL does not export exactly the package's names, undecorated.
# cmake -DOBJDUMP=... -DDLL=... -P check_exports.cmake
set(expected CheckIfNewerProductsAreInstalled GetProgramFilesDir HelperMsiInstallProduct
             IsNewerProductInstalled IsWow64 SetLangIDInHex)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the exports of ${DLL}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]*\n)*)" table "${dump}")
string(REGEX MATCHALL "\\[[ 0-9]+\\] [^ \t\n]+" entries "${CMAKE_MATCH_1}")
set(names)
foreach(e ${entries})
  string(REGEX REPLACE "^\\[[ 0-9]+\\] " "" name "${e}")
  list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "setupaid exports '${names}', expected '${expected}'")
endif()
