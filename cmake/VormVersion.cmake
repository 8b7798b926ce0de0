# The release version, written once as the project version and handed on from here: to code as
# VORM_VERSION ("1.0.0") through the vorm_version target, to the DLL's version resource, to
# the ELF module's version note and to the release archives' names.
add_library(vorm_version INTERFACE)
target_compile_definitions(vorm_version INTERFACE VORM_VERSION="${PROJECT_VERSION}")

if(WIN32)
  enable_language(RC)
  # The four numbers of the resource's fixed part; a version without a fourth has 0.
  set(VORM_VERSION_NUMBERS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH})
  if(PROJECT_VERSION_TWEAK STREQUAL "")
    string(APPEND VORM_VERSION_NUMBERS ",0")
  else()
    string(APPEND VORM_VERSION_NUMBERS ",${PROJECT_VERSION_TWEAK}")
  endif()
endif()
