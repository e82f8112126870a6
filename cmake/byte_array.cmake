# byte_array(<file> <variable>): the file's bytes as the body of a C array, twelve a line
# ("0x89, 0x50, ..."), for scripts that embed a file in a generated source. Included by them.
function(byte_array file variable)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  # CMake's expressions have no counted repetition, so the pattern is spelt out.
  string(REPEAT "[0-9a-f][0-9a-f]" 12 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${bytes}")
  string(REGEX REPLACE " \n" "\n" bytes "${bytes}")
  string(STRIP "${bytes}" bytes)
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()
