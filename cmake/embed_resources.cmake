# Writes SOURCE, a C++ file that holds the bytes of the .res file RES and hands them to winport
# (declared in HEADER) from a static initialiser, which winport reads at the first lookup. Run
# as cmake -P.
include(${CMAKE_CURRENT_LIST_DIR}/byte_array.cmake)
byte_array(${RES} bytes)
get_filename_component(res_name ${RES} NAME)
file(WRITE ${SOURCE} "// Generated from ${res_name} by embed_resources.cmake; not to be edited.
#include \"${HEADER}\"

namespace {

const BYTE programResources[] = {
    ${bytes}
};

// In the program itself, not in a library, so that the linker keeps it and runs it before main.
[[maybe_unused]] const bool registered =
    winport::KeepProgramResources(programResources, sizeof programResources);

}  // namespace
")
