# Debian package of the launcher, the customiser, their tools and data:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# gives build/velklauncher_<version>_<arch>.deb, which installs on Debian 12 with
#   apt-get install ./velklauncher_<version>_<arch>.deb
#
# The package holds exactly what `cmake --install` installs: programs, man
# pages and session files below the install prefix (relative destinations),
# the data, help, mode tool and other fixed locations at their absolute
# configured paths (/opt/morvane/..., /usr/share/doc/...). tests/package
# installs and removes it in a throw-away root.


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

# The session entry names the session script, and the script the launcher,
# by their full installed paths, fixed when the build is configured; so the
# package must use the very prefix the build was configured with, or those
# names point where nothing is installed. A Debian package belongs below
# /usr (below /usr/local, dpkg would even remove Debian's own links there
# on purge): configure the build with -DCMAKE_INSTALL_PREFIX=/usr for it.
# The DEB generator stages absolute destinations (the VELK_* paths) at their
# own place in the package tree.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(WARNING "The install prefix is ${CMAKE_INSTALL_PREFIX}, not /usr: the Debian package "
                  "(target \"package\") would install below it, where no Debian package belongs. "
                  "Configure with -DCMAKE_INSTALL_PREFIX=/usr to build the package.")
endif()

set(CPACK_DEBIAN_PACKAGE_NAME "velklauncher")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The libraries the programs link (tests/package checks that every library
# they need, and Qt's xcb and JPEG plugins, come from a package named here;
# dpkg-shlibdeps is not used, as dpkg-dev is no build dependency), and the
# programs and fonts they run with: xsetroot (root window colour), killall
# (the customiser's reload signal), DejaVu for the "Sans" texts.
# Recommended only: the window manager (the launcher runs without one, but
# window hints need an EWMH manager), xprop (the session script waits with
# it for the window manager) and the programs the shipped layout starts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), \
libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6xml6 (>= 6.4), \
libstartup-notification0 (>= 0.10), libx11-6, libpam0g (>= 0.99.7.1), \
x11-xserver-utils, psmisc, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openbox, x11-utils, xterm, x11-apps")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/postrm.in ${CMAKE_BINARY_DIR}/debian/postrm @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postrm)

include(CPack)
