# SPDX-License-Identifier: GPL-2.0-or-later
# Compile and link options of the project's own targets, as interface targets
# that each target links PRIVATE, so that nothing reaches code the project
# does not build itself:
#   velk_warnings    the warnings every file must build without
#   velk_buildflags  Debian's build flags, hardening included
#   velk_sanitizers  AddressSanitizer and UndefinedBehaviorSanitizer (VELK_SANITIZE)
#   velk_defaults    all three: what a target links unless it has a reason not to
# velk_check_target_options() at the end of the top-level file names every
# target that links neither velk_defaults nor the first two.

add_library(velk_warnings INTERFACE)
target_compile_options(velk_warnings INTERFACE -Wall -Wextra)
# One spelling of the signal and slot words: the macros (no keywords that
# may meet a library's own "signals" or "emit").
target_compile_definitions(velk_warnings INTERFACE QT_DISABLE_DEPRECATED_UP_TO=0x050F00 QT_NO_KEYWORDS)

# The flags dpkg-buildflags gives a Debian package build, with every hardening
# feature on (bind now, fortified functions, stack protector, RELRO, PIE);
# DEB_BUILD_MAINT_OPTIONS and DEB_*FLAGS_* in the environment still apply, as
# in any Debian build. Asked from the source folder, so that the file prefix
# map makes the recorded paths relative to it. The sanitized build goes
# without: the fortified functions bypass the sanitizers' interceptors.
option(VELK_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
add_library(velk_buildflags INTERFACE)
if(VELK_DEBIAN_BUILDFLAGS AND NOT VELK_SANITIZE)
  find_program(VELK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
                ${VELK_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
    endif()
    separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
  endforeach()
  target_compile_options(velk_buildflags INTERFACE ${debian_CPPFLAGS} ${debian_CXXFLAGS})
  target_link_options(velk_buildflags INTERFACE ${debian_LDFLAGS})
endif()

add_library(velk_sanitizers INTERFACE)
if(VELK_SANITIZE)
  target_compile_options(velk_sanitizers INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velk_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build: all code gets libFuzzer's coverage, so it can steer.
if(VELK_FUZZ)
  target_compile_options(velk_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

add_library(velk_defaults INTERFACE)
target_link_libraries(velk_defaults INTERFACE velk_warnings velk_buildflags velk_sanitizers)

function(velk_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velk_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A target that compiles code without these options would build without the
# warnings and the hardening, and nothing else would tell.
function(velk_check_target_options)
  velk_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(bare)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT "velk_defaults" IN_LIST links
       AND NOT ("velk_warnings" IN_LIST links AND "velk_buildflags" IN_LIST links))
      list(APPEND bare ${target})
    endif()
  endforeach()
  if(bare)
    list(JOIN bare ", " bare)
    message(FATAL_ERROR "Targets that link neither velk_defaults nor velk_warnings and velk_buildflags "
                        "(see cmake/TargetOptions.cmake): ${bare}")
  endif()
endfunction()
