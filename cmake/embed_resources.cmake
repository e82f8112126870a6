# Writes SOURCE, a C++ file that holds the bytes of the .res file RES and registers them with
# winport (declared in HEADER) from a static initialiser. Run as cmake -P.
file(READ ${RES} hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${RES} is empty")
endif()
# Twelve bytes a line: CMake's expressions have no counted repetition, so the pattern is spelt out.
string(REPEAT "[0-9a-f][0-9a-f]" 12 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${bytes}")
string(REGEX REPLACE " \n" "\n" bytes "${bytes}")
string(STRIP "${bytes}" bytes)
get_filename_component(res_name ${RES} NAME)
file(WRITE ${SOURCE} "// Generated from ${res_name} by embed_resources.cmake; not to be edited.
#include \"${HEADER}\"

namespace {

const BYTE programResources[] = {
    ${bytes}
};

// In the program itself, not in a library, so that the linker keeps it and runs it before main.
[[maybe_unused]] const bool registered =
    winport::RegisterResources(programResources, sizeof programResources);

}  // namespace
")
