# cmake -DWINDRES=... -DPREPROCESSOR=... -DRC=... -DWORK=... -P check_resources.cmake
get_filename_component(rc_dir "${RC}" DIRECTORY)
set(obj "${WORK}/florivex-res.o")
file(REMOVE "${obj}")
execute_process(
  COMMAND "${WINDRES}" "--preprocessor=${PREPROCESSOR}" --preprocessor-arg=-E
          --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
          -I "${rc_dir}" -O coff "${RC}" -o "${obj}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windres failed (${rc}): ${out}${err}")
endif()

set(failures "")

# The version strings as the object stores them: UTF-16LE text.
file(READ "${obj}" bytes HEX)
function(utf16_hex text out_var)
  string(HEX "${text}" h)
  string(REGEX REPLACE "(..)" "\\100" h "${h}")
  set(${out_var} "${h}" PARENT_SCOPE)
endfunction()
foreach(text "000004b0" "CompanyName" "quorvanestudio" "FileDescription" "ProductName"
             "FileVersion" "ProductVersion" "Florivex" "1.0.0" "Translation")
  utf16_hex("${text}" needle)
  string(FIND "${bytes}" "${needle}" at)
  if(at EQUAL -1)
    list(APPEND failures "UTF-16 text \"${text}\" missing from the object")
  endif()
endforeach()

# Read the object back as a resource script and check its structure.
execute_process(COMMAND "${WINDRES}" -i "${obj}" -O rc
  RESULT_VARIABLE rc OUTPUT_VARIABLE script ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windres could not read the object back (${rc}): ${err}")
endif()
set(expected
  "VALUE \"CompanyName\", \"quorvanestudio\""
  "VALUE \"FileDescription\", \"Florivex\""
  "VALUE \"ProductName\", \"Florivex\""
  "VALUE \"FileVersion\", \"1.0.0\""
  "VALUE \"ProductVersion\", \"1.0.0\""
  "BLOCK \"000004b0\""
  "VALUE \"Translation\", 0x0, 1200"
  "1 24 /\\* RT_MANIFEST \\*/"
  "1 14 /\\* RT_GROUP_ICON \\*/"
  "0, 1, 8,[ \t]*/\\* Has 8 elements")
foreach(pattern IN LISTS expected)
  if(NOT script MATCHES "${pattern}")
    list(APPEND failures "resource script lacks: ${pattern}")
  endif()
endforeach()
# Eight icon images, 32 bits a pixel, 16 to 256 px (256 is written as 0).
foreach(size 020 030 040 060 100 140 200 000)
  if(NOT script MATCHES "\"\\\\${size}\\\\${size}\\\\000\\\\000\", 1, 32,")
    list(APPEND failures "icon group has no 32-bit image of octal size ${size}")
  endif()
endforeach()

# The application manifest asks for the common controls 6 and nothing else.
file(READ "${rc_dir}/app.manifest" manifest)
if(NOT manifest MATCHES "name=\"Microsoft.Windows.Common-Controls\"[^>]*version=\"6.0.0.0\"")
  list(APPEND failures "app.manifest does not ask for Common-Controls 6.0.0.0")
endif()
foreach(word dpiAware dpiAwareness requestedExecutionLevel trustInfo)
  string(FIND "${manifest}" "${word}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "app.manifest carries ${word}")
  endif()
endforeach()
string(HEX "Microsoft.Windows.Common-Controls" needle)
string(TOLOWER "${needle}" needle)
string(FIND "${bytes}" "${needle}" at)
if(at EQUAL -1)
  list(APPEND failures "the manifest text is not in the object")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Windows resources:\n  ${text}")
endif()
message(STATUS "Windows resources: version block, icon group of 8 and manifest present")
