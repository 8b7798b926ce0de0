# What `cmake --install build/PRESET --prefix DIR` lays out, and what the release archives hold.
#
# Linux, after GNUInstallDirs:
#   bin/vorm-host
#   lib/vorm/vorm.so                 a module to load, not a library to link: a folder of its own
#   include/vorm/                    the host kit's headers: boundary/, core/, platform/
#   lib/libvorm_kit.a                the host kit's library
#   lib/cmake/vorm/                  the CMake package: find_package(vorm) (cmake/vormConfig.cmake.in)
#   lib/pkgconfig/vorm.pc            the same kit for pkg-config (cmake/vorm.pc.in)
#   share/doc/vorm/                  README.md, CONTRIBUTING.md, LICENSE, RELEASE-NOTES.md, docs/ (the hosting
#                                    guide, and its example in docs/example/)
# Windows, flat: vorm.dll, vorm-host.exe and the three C++ run-time DLLs that both load side by
# side in DIR (Windows finds a program's DLLs in its own folder), the documents beside them,
# the kit in include/vorm/ and lib/ as on Linux.
#
# Components: "runtime" (the module, its run-time DLLs, vorm-host), "kit" (headers, library,
# package) and "documents".
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
if(WIN32)
  set(VORM_INSTALL_PROGRAMDIR .)
  set(VORM_INSTALL_MODULEDIR .)
  set(VORM_INSTALL_DOCROOT .)
else()
  set(VORM_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
  set(VORM_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/vorm)
  set(VORM_INSTALL_DOCROOT ${CMAKE_INSTALL_DOCDIR})
endif()
set(VORM_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vorm)
set(VORM_INSTALL_PACKAGEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorm)

install(TARGETS vorm LIBRARY DESTINATION ${VORM_INSTALL_MODULEDIR} COMPONENT runtime)
install(TARGETS vorm-host RUNTIME DESTINATION ${VORM_INSTALL_PROGRAMDIR} COMPONENT runtime)
if(WIN32)
  install(FILES ${VORM_RUNTIME_DLLS} DESTINATION ${VORM_INSTALL_MODULEDIR} COMPONENT runtime)
endif()
# An installed vorm-host finds the module by this path from its own folder.
file(RELATIVE_PATH module_from_program ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_PROGRAMDIR}
     ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_MODULEDIR})
target_compile_definitions(vorm_host PRIVATE VORM_MODULE_FROM_PROGRAM="${module_from_program}")

# The host kit and its package. The package's paths are relative to its own folder, so that an
# installation can move.
# File sets give a consumer the include folder from CMake 3.23 on; this gives it to older ones.
target_include_directories(vorm_kit INTERFACE $<INSTALL_INTERFACE:${VORM_INSTALL_INCLUDEDIR}>)
install(TARGETS vorm_kit EXPORT vormTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kit
        FILE_SET HEADERS DESTINATION ${VORM_INSTALL_INCLUDEDIR} COMPONENT kit)
install(EXPORT vormTargets NAMESPACE vorm:: DESTINATION ${VORM_INSTALL_PACKAGEDIR} COMPONENT kit)
get_target_property(module_suffix vorm SUFFIX)
cmake_path(SET VORM_MODULE_FILE NORMALIZE ${VORM_INSTALL_MODULEDIR}/vorm${module_suffix})
set(runtime_dll_files)
foreach(path ${VORM_RUNTIME_DLLS})
  cmake_path(GET path FILENAME dll)
  cmake_path(SET dll NORMALIZE ${VORM_INSTALL_MODULEDIR}/${dll})
  list(APPEND runtime_dll_files ${dll})
endforeach()
configure_package_config_file(cmake/vormConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/vormConfig.cmake
                              INSTALL_DESTINATION ${VORM_INSTALL_PACKAGEDIR}
                              PATH_VARS VORM_MODULE_FILE)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vormConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vormConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/vormConfigVersion.cmake
        DESTINATION ${VORM_INSTALL_PACKAGEDIR} COMPONENT kit)

# The same kit for pkg-config (cmake/vorm.pc.in): what vorm::kit carries, as flags.
set(VORM_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VORM_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_PKGCONFIGDIR}
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VORM_PC_TO_PREFIX "${VORM_PC_TO_PREFIX}")
list(JOIN VORM_SANITIZER_FLAGS " " sanitizer_flags)
set(VORM_PC_FLAGS)
set(VORM_PC_LIBS)
if(sanitizer_flags)
  set(VORM_PC_FLAGS " ${sanitizer_flags}")
  set(VORM_PC_LIBS " ${sanitizer_flags}")
endif()
if(WIN32)
  # The metafile handle is released through gdi32, which CMake links by default and the
  # compiler alone does not.
  string(APPEND VORM_PC_LIBS " -shared-libgcc -lgdi32")
elseif(CMAKE_DL_LIBS)
  string(APPEND VORM_PC_LIBS " -l${CMAKE_DL_LIBS}")
endif()
list(TRANSFORM runtime_dll_files PREPEND "\${prefix}/" OUTPUT_VARIABLE pc_dlls)
list(JOIN pc_dlls " " VORM_PC_RUNTIME_DLLS)
configure_file(cmake/vorm.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vorm.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vorm.pc DESTINATION ${VORM_INSTALL_PKGCONFIGDIR}
        COMPONENT kit)

install(FILES README.md CONTRIBUTING.md LICENSE RELEASE-NOTES.md DESTINATION ${VORM_INSTALL_DOCROOT}
        COMPONENT documents)
# The guide links the kit's headers by their place in the tree (../boundary/exports.h); the
# installed copy links them where the kit puts them.
file(RELATIVE_PATH guide_to_kit ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_DOCROOT}/docs
     ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_INCLUDEDIR})
file(READ docs/hosting.md guide)
string(REPLACE "](../" "](${guide_to_kit}/" guide "${guide}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/docs/hosting.md "${guide}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/hosting.md)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/docs/hosting.md DESTINATION ${VORM_INSTALL_DOCROOT}/docs
        COMPONENT documents)
install(FILES docs/example/CMakeLists.txt docs/example/example_host.cpp
        DESTINATION ${VORM_INSTALL_DOCROOT}/docs/example COMPONENT documents)
