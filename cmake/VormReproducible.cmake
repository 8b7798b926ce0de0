# Reproducible builds: one commit built in any folder gives the same bytes of the module,
# the programs and the static libraries.
#
# Paths that reach the output (__FILE__, debug information) are written relative to the source
# root, and to "build" for a build tree outside it.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" binary_dir_inside)
if(NOT binary_dir_inside)
  add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
# Archives with zero dates, owners and modes in their member headers (ar's D).
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
# The PE header of the DLL and the programs would hold the time of the link.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
