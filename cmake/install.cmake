# What `cmake --install` lays out under the prefix, and the Debian package
# made from it (cmake/package.cmake):
#   lib/velunio/       the program, its thirteen images and its CA bundle,
#                      which it reads from its working directory
#   bin/tk-translate   a shell script that starts the program in that folder
#   share/...          the launcher, the AppStream metainfo, the icon, the
#                      manual page, the copyright and the changelog

# The reverse-DNS application id: the name of the launcher, the metainfo and
# the icon, and the desktop file name that the window gives.
set(VELUNIO_APP_ID org.velunio.Velunio)
set(VELUNIO_PROGRAM_DIR lib/velunio)
set(VELUNIO_DOC_DIR share/doc/${PROJECT_NAME})

# --version and the About page give the project's version, from the one
# line that gives it (project() in CMakeLists.txt); the window tells the
# desktop which launcher it belongs to.
set(version_dir ${CMAKE_BINARY_DIR}/generated/version)
file(CONFIGURE OUTPUT ${version_dir}/velunio_version.h
  CONTENT "// Generated from project(VERSION) in CMakeLists.txt.\n#pragma once\n#define VELUNIO_VERSION \"@PROJECT_VERSION@\"\n"
  @ONLY)
# Public: the tests compare what the About page and --version show with it.
target_include_directories(velunio_core PUBLIC ${version_dir})
target_compile_definitions(velunio_window PRIVATE VELUNIO_APP_ID="${VELUNIO_APP_ID}")

set(data ${PROJECT_SOURCE_DIR}/data)
set(made ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${made})

# The manual page names the project's version.
configure_file(${data}/tk-translate.1.in ${made}/tk-translate.1 @ONLY)

# Debian wants the manual page and the changelog compressed to the utmost,
# with no name or time stamp in the gzip header.
set(compressed)
foreach(from ${made}/tk-translate.1 ${data}/changelog)
  get_filename_component(name ${from} NAME)
  set(to ${made}/${name}.gz)
  add_custom_command(OUTPUT ${to}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${from} ${to}
    DEPENDS ${from}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed ${to})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS tk-translate RUNTIME DESTINATION ${VELUNIO_PROGRAM_DIR})
# A stripping install (--strip, or CPack's) also drops the compiler's notes,
# as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELUNIO_PROGRAM_DIR}/tk-translate\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The staged images and CA bundle, as images/CMakeLists.txt lists them.
get_directory_property(staged_files DIRECTORY ${PROJECT_SOURCE_DIR}/images DEFINITION outputs)
install(FILES ${staged_files} DESTINATION ${VELUNIO_PROGRAM_DIR})
install(PROGRAMS ${data}/tk-translate.sh DESTINATION bin RENAME tk-translate)
install(FILES ${data}/${VELUNIO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${data}/${VELUNIO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/images/babel-tower.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME ${VELUNIO_APP_ID}.svg)
install(FILES ${made}/tk-translate.1.gz DESTINATION share/man/man1)
install(FILES ${data}/copyright ${made}/changelog.gz DESTINATION ${VELUNIO_DOC_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
