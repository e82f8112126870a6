# install_gzipped(<file> <destination> [RENAME <name>]): installs <file> compressed as Debian
# wants manual pages and changelogs, gzip -9n (the best compression, and no name or time stamp,
# so that the same source makes the same bytes). Compressed in the build by the target
# gzipped_<name>, which the target installable builds.
find_program(GZIP_COMMAND gzip REQUIRED)

function(install_gzipped file destination)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "RENAME" "")
  get_filename_component(name ${file} NAME)
  if(arg_RENAME)
    set(name ${arg_RENAME})
  endif()
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${plain}
    COMMAND ${GZIP_COMMAND} -9nf ${plain}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(gzipped_${target} ALL DEPENDS ${plain}.gz)
  set_property(GLOBAL APPEND PROPERTY INSTALLED_BUILD_TARGETS gzipped_${target})
  install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()
