# What the installed program knows of itself.

# The reverse-DNS application id: the name of the launcher, the metainfo and
# the icon, and the desktop file name that the window gives.
set(VELUNIO_APP_ID org.velunio.Velunio)

# --version prints the project's version; the window tells the desktop which
# launcher it belongs to.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/command_line.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VELUNIO_VERSION="${PROJECT_VERSION}")
target_compile_definitions(tk-translate PRIVATE VELUNIO_APP_ID="${VELUNIO_APP_ID}")
