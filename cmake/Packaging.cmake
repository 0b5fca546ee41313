# The Debian package: `cpack -G DEB` in the build folder (after building) makes
# stashwell_<version>_<arch>.deb from what `cmake --install` puts in place.
set(CPACK_PACKAGE_NAME stashwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Stashwell developers")
set(CPACK_PACKAGE_CONTACT "The Stashwell developers <maintainers@stashwell.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history manager for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Stashwell records every change of the clipboard with all of its formats (plain text, HTML, "
    "rich text, pictures and lists of files) and keeps a searchable history of clips. Selecting "
    "a clip puts it back on the clipboard; global hotkeys and the command line paste the newest "
    "clip or a chosen one into the active window. Clips can be pinned, edited and sorted into "
    "categories, each kept in a SQLite file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${STASHWELL_HOMEPAGE}")
# The libraries the program links are found by dpkg-shlibdeps from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins are loaded at run time, where dpkg-shlibdeps cannot see them: the SVG image format
# (the program's icons).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
include(CPack)
