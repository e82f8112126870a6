# Fails when a source of winport's lower layers (kernel, gdi, avifile) includes a header of the
# window layers above them (user, qt): a lower layer lets a higher one act only through a hook
# the higher one installs. A header is found by its path (../user/backend.h) or, for a bare
# name that an include path could resolve, by a name that user/ or qt/ holds and its own
# folder does not.
# Run as cmake -DWINPORT=<winport folder> -P layers_point_down.cmake.
file(GLOB upper_headers RELATIVE ${WINPORT} ${WINPORT}/user/*.h ${WINPORT}/qt/*.h)
set(upper_names "")
foreach(header ${upper_headers})
  get_filename_component(name ${header} NAME)
  list(APPEND upper_names ${name})
endforeach()

file(GLOB lower_sources ${WINPORT}/kernel/* ${WINPORT}/gdi/* ${WINPORT}/avifile/*)
set(reaching_up "")
foreach(source ${lower_sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
    get_filename_component(folder ${source} DIRECTORY)
    set(upper_name -1)
    if(NOT included MATCHES "/" AND NOT EXISTS ${folder}/${included})
      list(FIND upper_names "${included}" upper_name)
    endif()
    if(included MATCHES "(^|/)(user|qt)/" OR NOT upper_name EQUAL -1)
      file(RELATIVE_PATH shown ${WINPORT} ${source})
      list(APPEND reaching_up "${shown}: ${included}")
    endif()
  endforeach()
endforeach()

if(reaching_up)
  list(JOIN reaching_up "\n  " listed)
  message(FATAL_ERROR "winport's kernel, gdi and avifile include the window layers' headers:\n  ${listed}")
endif()
list(LENGTH lower_sources count)
message(STATUS "${count} sources of kernel, gdi and avifile include nothing of user or qt")
