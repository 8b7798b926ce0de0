# The host kit: what a host compiles to talk to the module. Its headers are every header of
# boundary/, with the core/ headers they include and the module loader of platform/host/; its static
# library holds the code behind them (the records' constructors and destructors, the strings
# and arrays they hold, the page allocator of pixel memory, the loader). The guide's example
# links nothing else, here and against an installed kit.
#
# Headers keep the paths they are included by ("boundary/exports.h"), from the source root in
# the tree and from include/vorm/ in an installation.
file(GLOB boundary_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/boundary/*.h)
add_library(vorm_kit STATIC
  boundary/format_records.cpp
  boundary/image.cpp
  core/basic_string.cpp
  core/ptr_array.cpp
  platform/host/dynamic_library.cpp
  platform/metafile.cpp
  platform/page_allocator.cpp)
target_sources(vorm_kit PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
  FILES
    ${boundary_headers}
    core/allocate.h
    core/array.h
    core/base_array.h
    core/basic_string.h
    core/exceptions.h
    core/layout_check.h
    core/ptr_array.h
    platform/host/dynamic_library.h)
set_target_properties(vorm_kit PROPERTIES EXPORT_NAME kit)
target_compile_features(vorm_kit PUBLIC cxx_std_17)
target_link_libraries(vorm_kit PRIVATE ${CMAKE_DL_LIBS})
if(WIN32)
  # Host and module share the C++ run-time's DLLs: exceptions, type information and heap blocks
  # cross the boundary.
  target_link_options(vorm_kit INTERFACE -shared-libgcc)
endif()
# A kit built with sanitizers holds instrumented code, and its module wants their run-time in
# the program that loads it.
if(VORM_SANITIZER_FLAGS)
  target_compile_options(vorm_kit INTERFACE ${VORM_SANITIZER_FLAGS})
  target_link_options(vorm_kit INTERFACE ${VORM_SANITIZER_FLAGS})
endif()
