# A program's .rc file, compiled by the same windres for both builds. On Windows it is one of
# the program's sources (CMake's RC language), linked into the exe. In both builds the rule
# below also compiles it into a .res file, the form the Linux program embeds: a generated source
# holds the .res bytes and registers them with winport before main.
#
# windres preprocesses a script with the cross compiler unless told otherwise. The Linux build
# tells it to use the host's own C++ compiler, as a C preprocessor over winport's headers, whose
# constants are the platform's: it needs the cross binutils alone, and its .res files are byte
# for byte the Windows build's (tested beside the Wine tests).
#
# add_program_resources(<program> <rc file>) leaves the .res file's path in the program's
# PROGRAM_RES property and builds it with the target <program>_res, for the tests; on Linux
# the generated source is compiled once, into the object library <program>_resources, which the
# program links and so may a test that wants the program's resources registered before main.
if(WIN32)
  enable_language(RC)
  set(RESOURCE_COMPILER ${CMAKE_RC_COMPILER})  # the toolchain's windres, as for the exe
else()
  find_program(RESOURCE_COMPILER i686-w64-mingw32-windres REQUIRED)
  set(RESOURCE_PREPROCESSING
      --preprocessor=${CMAKE_CXX_COMPILER} --preprocessor-arg=-E --preprocessor-arg=-xc
      --preprocessor-arg=-DRC_INVOKED --include-dir=${PROJECT_SOURCE_DIR}/winport/include)
  # windres writes no list of the headers it read: a change to any of them remakes the .res.
  file(GLOB RESOURCE_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/winport/include/*.h)
endif()
set(EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cmake)
set(PROGRAM_MANIFEST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/program.exe.manifest.in)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_version.h.in
               ${PROJECT_BINARY_DIR}/program_version.h @ONLY)

# Besides template 102, the script names the program's icon (desktop/icons/<name>.ico), its
# manifest (made here from the one template) and common/windows_resources.rc with the version.
function(add_program_resources program rc_file)
  get_filename_component(name ${rc_file} NAME_WE)
  get_filename_component(rc_dir ${rc_file} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  string(SUBSTRING ${name} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${name} 1 -1 rest)
  set(PROGRAM_NAME ${initial}${rest})
  configure_file(${PROGRAM_MANIFEST_TEMPLATE} ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe.manifest
                 @ONLY)
  set(include_dirs ${rc_dir} ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_BINARY_DIR}
      ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/common ${PROJECT_SOURCE_DIR}/desktop/icons)
  set(include_flags "")
  foreach(dir ${include_dirs})
    list(APPEND include_flags -I ${dir})
  endforeach()
  set(inputs ${rc_file} ${PROJECT_SOURCE_DIR}/common/windows_resources.rc
      ${PROJECT_BINARY_DIR}/program_version.h ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe.manifest
      ${PROJECT_SOURCE_DIR}/desktop/icons/${name}.ico ${rc_dir}/${name}_ids.h
      ${PROJECT_SOURCE_DIR}/common/program_ids.h)
  add_custom_command(OUTPUT ${res}
    COMMAND ${RESOURCE_COMPILER} ${RESOURCE_PREPROCESSING} --input-format=rc --output-format=res
            ${include_flags} -o ${res} ${rc_file}
    DEPENDS ${inputs} ${RESOURCE_HEADERS}
    COMMENT "Compiling ${name}.rc into ${name}.res"
    VERBATIM)
  add_custom_target(${program}_res ALL DEPENDS ${res})
  set_target_properties(${program} PROPERTIES PROGRAM_RES ${res})

  if(WIN32)
    target_sources(${program} PRIVATE ${rc_file})
    target_include_directories(${program} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${include_dirs}>)
    set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${inputs}")
  else()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    add_custom_command(OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DRES=${res} -DSOURCE=${source}
              -DHEADER=${PROJECT_SOURCE_DIR}/winport/user/resources.h
              -P ${EMBED_RESOURCES_SCRIPT}
      DEPENDS ${res} ${EMBED_RESOURCES_SCRIPT}
      COMMENT "Embedding ${name}.res"
      VERBATIM)
    add_library(${program}_resources OBJECT ${source})
    target_link_libraries(${program}_resources PRIVATE winport)
    add_dependencies(${program}_resources ${program}_res)
    target_link_libraries(${program} PRIVATE ${program}_resources)
  endif()
endfunction()
