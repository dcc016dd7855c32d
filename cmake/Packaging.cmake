# Debian package of the launcher, the customiser, their tools and data:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# gives build/velklauncher_<version>_<arch>.deb, which installs on Debian 12 with
#   apt-get install ./velklauncher_<version>_<arch>.deb
#
# Programs, man pages and session files go below /usr (relative install
# destinations); the data, help, mode tool and other fixed locations keep
# their absolute configured paths (/opt/morvane/..., /usr/share/doc/...).


set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velklauncher")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "VelkLauncher")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Simple full-screen tabbed application launcher for X sessions")
set(CPACK_PACKAGE_DESCRIPTION
    "VelkLauncher replaces the usual desktop with one full-screen launcher: a row of tabs and a grid of \
large icons, folders that open in place, an optional login page and skins for four UI modes (home, \
business, student, accessibility). VelkCustomizer chooses the programs of its Favorites tab.")
set(CPACK_PACKAGE_CONTACT "VelkLauncher maintainers <maintainers@velklauncher.invalid>")

# Relative destinations land below /usr; the DEB generator stages absolute
# destinations (the VELK_* paths) at their own place in the package tree.
# CPACK_SET_DESTDIR must stay off: with it the package would use
# CMAKE_INSTALL_PREFIX (/usr/local) instead of the prefix below.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")

set(CPACK_DEBIAN_PACKAGE_NAME "velklauncher")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Libraries the programs link, and the programs and fonts they run with:
# xsetroot (root window colour), killall (the customiser's reload signal),
# DejaVu for the "Sans" texts. The window manager is recommended only: the
# launcher runs without one, but window hints need an EWMH manager.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6xml6 (>= 6.4), \
libstartup-notification0, libx11-6, libxcb1, libpam0g, x11-xserver-utils, psmisc, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openbox")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/postrm.in ${CMAKE_BINARY_DIR}/debian/postrm @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postrm)

include(CPack)
