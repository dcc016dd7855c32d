# SPDX-License-Identifier: GPL-2.0-or-later
# velk_install_link(LINK TARGET): installs a symbolic link at the absolute
# path LINK that points to the absolute path TARGET. The link is made in the
# build tree and installed as it is (install() keeps links), so `cmake
# --install`, DESTDIR and the package all get the same link.
function(velk_install_link link target)
  get_filename_component(dir "${link}" DIRECTORY)
  get_filename_component(name "${link}" NAME)
  string(MAKE_C_IDENTIFIER "${link}" stage)
  set(staged "${CMAKE_CURRENT_BINARY_DIR}/links/${stage}/${name}")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/links/${stage}")
  file(REMOVE "${staged}")
  file(CREATE_LINK "${target}" "${staged}" SYMBOLIC)
  install(FILES "${staged}" DESTINATION "${dir}")
endfunction()
