# Hands the installation's service defaults (cmake/settings.cmake) to
# service/settings.cpp. A generated header rather than compile definitions:
# the client keys start with "#", which no build tool passes on a command line.
if(NOT VELUNIO_TIMEOUT_SECONDS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "VELUNIO_TIMEOUT_SECONDS must be a whole number of seconds above zero")
endif()
foreach(setting VELUNIO_MAX_REPLY_BYTES VELUNIO_MAX_TEXT_FILE_BYTES)
  if(NOT ${setting} MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${setting} must be a whole number of bytes above zero")
  endif()
endforeach()
foreach(setting VELUNIO_API_URL VELUNIO_API_CLIENT_KEY VELUNIO_RAPIDAPI_URL
                VELUNIO_RAPIDAPI_CLIENT_KEY VELUNIO_CA_BUNDLE)
  if(${setting} MATCHES "\\)velunio\"")
    message(FATAL_ERROR "${setting} cannot hold the text )velunio\"")
  endif()
endforeach()
set(VELUNIO_SERVICE_DEFAULTS_DIR ${CMAKE_BINARY_DIR}/generated/service)
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings_defaults.h.in
  ${VELUNIO_SERVICE_DEFAULTS_DIR}/settings_defaults.h @ONLY)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  PROPERTIES INCLUDE_DIRECTORIES ${VELUNIO_SERVICE_DEFAULTS_DIR})
