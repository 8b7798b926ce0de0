# What `cmake --install build/PRESET --prefix DIR` lays out, and what the release archives hold.
#
# Linux, after GNUInstallDirs:
#   bin/vorm-host
#   lib/vorm/vorm.so                 a module to load, not a library to link: a folder of its own
#   share/doc/vorm/                  README.md, LICENSE, RELEASE-NOTES.md, docs/ (the hosting
#                                    guide and its example)
# Windows, flat: vorm.dll, vorm-host.exe and the three C++ run-time DLLs that both load side by
# side in DIR (Windows finds a program's DLLs in its own folder), the documents beside them.
#
# Components: "runtime" (the module, its run-time DLLs, vorm-host) and "documents".
include(GNUInstallDirs)
if(WIN32)
  set(VORM_INSTALL_PROGRAMDIR .)
  set(VORM_INSTALL_MODULEDIR .)
  set(VORM_INSTALL_DOCROOT .)
else()
  set(VORM_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
  set(VORM_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/vorm)
  set(VORM_INSTALL_DOCROOT ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS vorm LIBRARY DESTINATION ${VORM_INSTALL_MODULEDIR} COMPONENT runtime)
install(TARGETS vorm-host RUNTIME DESTINATION ${VORM_INSTALL_PROGRAMDIR} COMPONENT runtime)
if(WIN32)
  install(FILES ${VORM_RUNTIME_DLLS} DESTINATION ${VORM_INSTALL_MODULEDIR} COMPONENT runtime)
endif()
# An installed vorm-host finds the module by this path from its own folder.
file(RELATIVE_PATH module_from_program ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_PROGRAMDIR}
     ${CMAKE_INSTALL_PREFIX}/${VORM_INSTALL_MODULEDIR})
target_compile_definitions(vorm_host PRIVATE VORM_MODULE_FROM_PROGRAM="${module_from_program}")

install(FILES README.md LICENSE RELEASE-NOTES.md DESTINATION ${VORM_INSTALL_DOCROOT}
        COMPONENT documents)
install(FILES docs/hosting.md docs/example_host.cpp DESTINATION ${VORM_INSTALL_DOCROOT}/docs
        COMPONENT documents)
