# The Debian package that `make package` (cpack in the build folder) makes
# from the install rules of cmake/install.cmake, under /usr.
set(VELUNIO_MAINTAINER "Velunio maintainers <maintainers@velunio.invalid>" CACHE STRING
  "The Debian package's maintainer, as Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velunio authors")
set(CPACK_PACKAGE_CONTACT ${VELUNIO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped (see the program's install rule in cmake/install.cmake).
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "translator from French into Corsican")
# CPack puts the summary above this text.
set(CPACK_PACKAGE_DESCRIPTION "\
Velunio translates French text into Corsican: Cismuntincu, Sartinesu or
Taravesu. Type, paste or load French text, pick a variety and press
Translate: the text goes to the Velunio translation service, directly or
through the RapidAPI marketplace with your own key, and the translation
comes back ready to copy or save.
.
The window speaks French, Cismuntincu, Sartinesu, Taravesu, Italian or
English. The marketplace key is kept in the desktop's Secret Service.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELUNIO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The shared libraries give most of the dependencies. What no library shows:
# Qt's X11 platform plugin, without which no window opens, and the metric
# twin of Times New Roman, which the window's fixed layout is measured in;
# Qt's Wayland plugin for a native Wayland window (else XWayland serves),
# a Secret Service to keep the marketplace key in, and Qt's own translations
# for its dialogs' buttons in the interface language (else they are English).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsecret-tools")

include(CPack)
