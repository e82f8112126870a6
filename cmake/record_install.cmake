# Run by cmake --install after every other file is installed: writes the list of installed files
# to PREFIX/INSTALL_RECORD, itself included. The list holds the files' places without DESTDIR,
# which only stages them, as cmake's own list does.
set(record "${CMAKE_INSTALL_PREFIX}/${INSTALL_RECORD}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" lines)
message(STATUS "Recording: $ENV{DESTDIR}${record}")
file(WRITE "$ENV{DESTDIR}${record}" "${lines}\n")

# The build's own list, which cmake writes next, keeps the build folder's owner: written by a
# "sudo cmake --install" it would be root's, and the user's next install from this build (the
# tests', bench/preview.sh's) could not rewrite it.
if(NOT CMAKE_INSTALL_COMPONENT)
  file(TOUCH "${BUILD_DIR}/install_manifest.txt")
  execute_process(COMMAND chown --reference=${BUILD_DIR} ${BUILD_DIR}/install_manifest.txt
                  ERROR_QUIET)
endif()
