# Read by cpack before it installs the project into its staging folder. An earlier
# "sudo cmake --install" leaves its list of installed files in the build folder owned by root,
# which cpack's own install, as the user, then cannot rewrite; the folder is the user's, so the
# file can go (cpack would overwrite it with its staging paths in any case).
file(REMOVE "${CPACK_BUILD_INSTALL_MANIFEST}")
