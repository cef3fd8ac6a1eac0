# Writes the rows of the settings table (cmake/settings.cmake) for
# service/settings_table.cpp. A generated file rather than compile
# definitions: the client keys start with "#", which no build tool passes on
# a command line.
set(VELUNIO_SETTINGS_TABLE_DIR ${CMAKE_BINARY_DIR}/generated/service)
file(CONFIGURE OUTPUT ${VELUNIO_SETTINGS_TABLE_DIR}/settings_rows.inc
  CONTENT "// Generated from cmake/settings_table.cmake and the CMake cache: edit those.\n@VELUNIO_SETTING_ROWS@"
  @ONLY)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/settings_table.cpp
  PROPERTIES INCLUDE_DIRECTORIES ${VELUNIO_SETTINGS_TABLE_DIR})
