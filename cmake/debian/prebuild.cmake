# SPDX-License-Identifier: GPL-2.0-or-later
# Run by cpack on the staged package tree, after the install step has
# stripped the programs and before the package is made from it.

# As Debian's own packages do, the programs go without the compiler's
# identification comments as well (CPack's strip leaves them).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_VELK_STRIP}" --remove-section=.comment --remove-section=.note "${path}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${CPACK_VELK_STRIP} failed on ${path}")
    endif()
  endif()
endforeach()

# Every file the package puts below /etc is a configuration file, so that an
# upgrade keeps a site's changes to it and only a purge removes it.
file(GLOB_RECURSE etc_files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/etc/*")
list(SORT etc_files)
set(conffiles "${CPACK_TOPLEVEL_DIRECTORY}/conffiles")
file(WRITE "${conffiles}" "")
foreach(path IN LISTS etc_files)
  file(APPEND "${conffiles}" "/${path}\n")
endforeach()
if(etc_files)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${conffiles}")
endif()
