# Helpers shared by the subsystem folders.

# vorm_library(NAME SOURCES... [LIBS ...]): a static library of one subsystem. Every subsystem
# includes its headers by folder ("core/vstream.h"), so the root is the include directory.
function(vorm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# The C++ run-time DLLs that the Windows module and programs load, beside them in the build tree
# and in installations. The copies lose their debug information (libstdc++-6.dll is 21 MB with
# it, 4 MB without) and, as the module, the time of the link in their header, which strip would
# otherwise set to the time of the copy.
if(WIN32)
  set(VORM_RUNTIME_DLLS)
  foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "run-time DLL ${dll} not found")
    endif()
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${dll}
                       COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                               ${CMAKE_STRIP} --strip-debug -o ${CMAKE_BINARY_DIR}/${dll} ${path}
                       DEPENDS ${path})
    list(APPEND VORM_RUNTIME_DLLS ${CMAKE_BINARY_DIR}/${dll})
  endforeach()
  add_custom_target(vorm_runtime_dlls ALL DEPENDS ${VORM_RUNTIME_DLLS})
endif()

# vorm_program(NAME SOURCES... [LIBS ...]): an executable that runs from the build tree.
function(vorm_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(WIN32)
    add_dependencies(${name} vorm_runtime_dlls)
  endif()
endfunction()
