# The installation's settings (cmake/settings_table.cmake): each becomes a
# cache option, so that an installation sets its own default with -D, and a
# row of the program's table in C++, which service/settings.cmake writes out.
set(VELUNIO_SETTING_ROWS "")
function(velunio_setting name)
  cmake_parse_arguments(PARSE_ARGV 1 setting "" "FIELD;TYPE;DEFAULT;MAXIMUM;HELP" "")
  set(${name} "${setting_DEFAULT}" CACHE STRING "${setting_HELP}")
  set(value "${${name}}")
  # Text goes into the C++ table as raw strings.
  foreach(text IN ITEMS "${value}" "${setting_HELP}")
    if(text MATCHES "\\)velunio\"")
      message(FATAL_ERROR "${name} cannot hold the text )velunio\"")
    endif()
  endforeach()
  if(setting_TYPE MATCHES "^(text|path)$")
    set(built_in "std::string_view(R\"velunio(${value})velunio\")")
  elseif(setting_TYPE MATCHES "^(seconds|bytes)$")
    if(NOT value MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "${name} must be a whole number of ${setting_TYPE} above zero")
    endif()
    # CMake compares numbers as doubles: the compiler has the last word on
    # the limits (service/settings_table.cpp).
    if(DEFINED setting_MAXIMUM AND value GREATER setting_MAXIMUM)
      message(FATAL_ERROR "${name} must be a whole number of ${setting_TYPE} from 1 to ${setting_MAXIMUM}")
    endif()
    set(built_in "qint64{${value}}")
  else()
    message(FATAL_ERROR "${name}: unknown setting type '${setting_TYPE}'")
  endif()
  if(NOT DEFINED setting_MAXIMUM)
    set(setting_MAXIMUM "kNoMaximum")
  endif()
  string(SUBSTRING "${setting_TYPE}" 0 1 first)
  string(TOUPPER "${first}" first)
  string(SUBSTRING "${setting_TYPE}" 1 -1 rest)
  string(APPEND VELUNIO_SETTING_ROWS
    "    {.name = \"${name}\",\n"
    "     .type = SettingType::${first}${rest},\n"
    "     .builtIn = ${built_in},\n"
    "     .maximum = ${setting_MAXIMUM},\n"
    "     .help = R\"velunio(${setting_HELP})velunio\",\n"
    "     .field = &ServiceSettings::${setting_FIELD}},\n")
  set(VELUNIO_SETTING_ROWS "${VELUNIO_SETTING_ROWS}" PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/settings_table.cmake)

# The ready-to-start folder: the program, its images and its CA bundle.
set(VELUNIO_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
file(MAKE_DIRECTORY ${VELUNIO_STAGE_DIR})
