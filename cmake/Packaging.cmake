# SPDX-License-Identifier: GPL-2.0-or-later
# Debian package of the launcher, the customiser, their tools and data:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# gives build/velklauncher_<version>_<arch>.deb, which installs on the Debian
# release it was built on (12 or 13) with
#   apt-get install ./velklauncher_<version>_<arch>.deb
#
# The package holds exactly what `cmake --install` installs: programs, man
# pages and session files below the install prefix (relative destinations),
# the data, help, mode tool and other fixed locations at their absolute
# configured paths (/opt/morvane/..., /usr/share/doc/...), and what Debian
# asks of every package beside (copyright, changelog, lintian overrides,
# conffiles). tests/package checks it with lintian and desktop-file-validate
# and installs, upgrades and purges it in a throw-away root.


set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velklauncher")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "VelkLauncher")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Simple full-screen tabbed application launcher for X sessions")
# One line each, as Debian shows it (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "VelkLauncher replaces the usual desktop with one full-screen launcher: a row"
    "of tabs and a grid of large icons, folders that open in place, an optional"
    "login page and skins for four UI modes (home, business, student,"
    "accessibility). VelkCustomizer chooses the programs of its Favorites tab.")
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
# Built the way Debian builds its packages: the programs stripped, without
# their debugging symbols, and the libraries they link named by
# dpkg-shlibdeps from the binaries themselves, so that Depends cannot drift
# from what they link (tests/package checks every library they load, and
# Qt's xcb and JPEG plugins, against it). Named by hand are only the
# programs and fonts they run with: xsetroot (root window colour), killall
# (the customiser's reload signal), DejaVu for the "Sans" texts.
# Recommended only: the window manager (the launcher runs without one, but
# window hints need an EWMH manager), xprop (the session script waits with
# it for the window manager) and the programs the shipped layout starts.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's SVG icon engine and image plugin and the hicolor theme are loaded at run
# time, so the library scan cannot see them: without them themed icons
# (XTerm's, Vim's) stay blank. Up to Qt 6.6 the plugins are part of libqt6svg6;
# since Qt 6.7 they are a package of their own, qt6-svg-plugins, and a newer
# libqt6svg6 alone does not bring them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "x11-xserver-utils, psmisc, fonts-dejavu-core, qt6-svg-plugins | libqt6svg6 (<< 6.7), hicolor-icon-theme")
# The X session: an EWMH window manager, the task list, and a way to the
# desktop's default browser for the help.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openbox | fluxbox, tint2, xdg-utils, x11-utils, xterm, x11-apps")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# What Debian asks of every package beside its programs: the licence in the
# machine-readable copyright file, the changelog (compressed, without a time
# stamp, so that the package builds the same twice), and lintian's overrides
# with the reasons for them.
set(velk_debian ${CMAKE_CURRENT_LIST_DIR}/debian)
set(velk_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_PACKAGE_NAME})
file(STRINGS ${velk_debian}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${CPACK_DEBIAN_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "The newest entry of cmake/debian/changelog is not version ${PROJECT_VERSION}: "
                      "${changelog_head}")
endif()
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9 -n -c ${velk_debian}/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${velk_debian}/changelog
    VERBATIM)
add_custom_target(velk_debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz ${velk_debian}/copyright DESTINATION ${velk_docdir})
install(FILES ${velk_debian}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_DEBIAN_PACKAGE_NAME})
# The staged tree's last touches: conffiles, and the programs' comments gone.
set(CPACK_PRE_BUILD_SCRIPTS ${velk_debian}/prebuild.cmake)
set(CPACK_VELK_STRIP ${CMAKE_STRIP})

configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/postrm.in ${CMAKE_BINARY_DIR}/debian/postrm @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postrm)

include(CPack)
