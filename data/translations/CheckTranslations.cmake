# SPDX-License-Identifier: GPL-2.0-or-later
# Run by the build (cmake -P) for one catalogue: reports texts of the code that
# the catalogue lacks and texts it leaves untranslated, as warnings. Never
# fails the build; writes STAMP only when there is nothing to report.
#
# In: LUPDATE, LRELEASE, TS_FILE, TS_NAME (as shown to people), SOURCE_DIRS
# ("|"-separated), SCRATCH_DIR, STAMP, UPDATE_HINT.

string(REPLACE "|" ";" source_dirs "${SOURCE_DIRS}")
file(REMOVE "${STAMP}")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
get_filename_component(ts_base "${TS_FILE}" NAME)
set(scratch "${SCRATCH_DIR}/${ts_base}")
file(COPY_FILE "${TS_FILE}" "${scratch}")

# The catalogue brought up to date in a scratch copy: whatever lupdate has to
# add is missing from the real one, whatever it keeps as obsolete is gone from
# the code.
execute_process(
    COMMAND "${LUPDATE}" -locations none ${source_dirs} -ts "${scratch}"
    RESULT_VARIABLE lupdate_result
    OUTPUT_VARIABLE lupdate_report
    ERROR_VARIABLE lupdate_report)
set(problems 0)
if(NOT lupdate_result EQUAL 0 OR NOT lupdate_report MATCHES "\\(([0-9]+) new and")
  message(NOTICE "warning: lupdate could not check ${TS_NAME}:\n${lupdate_report}")
  return()
endif()
set(missing ${CMAKE_MATCH_1})
set(gone 0)
if(lupdate_report MATCHES "Kept ([0-9]+) obsolete")
  set(gone ${CMAKE_MATCH_1})
endif()

# Names the texts lupdate had to add, context by context.
function(list_new_texts)
  file(READ "${TS_FILE}" before)
  file(READ "${scratch}" after)
  string(REGEX MATCHALL "<context>.*</context>" contexts "${after}")
  string(REPLACE "<context>" ";" contexts "${contexts}")
  foreach(context IN LISTS contexts)
    if(NOT context MATCHES "<name>([^<]*)</name>")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "<source>[^<]*</source>" sources "${context}")
    foreach(source IN LISTS sources)
      string(FIND "${before}" "${source}" at)
      if(at EQUAL -1)
        string(REGEX REPLACE "</?source>" "" text "${source}")
        message(NOTICE "    ${name}: \"${text}\"")
      endif()
    endforeach()
  endforeach()
endfunction()

if(missing GREATER 0)
  message(NOTICE "warning: ${missing} source texts are not in ${TS_NAME} (run: ${UPDATE_HINT})")
  list_new_texts()
  math(EXPR problems "${problems} + ${missing}")
endif()
if(gone GREATER 0)
  message(NOTICE "warning: ${gone} texts in ${TS_NAME} are no longer in the code (run: ${UPDATE_HINT})")
  math(EXPR problems "${problems} + ${gone}")
endif()

# lrelease's own count of what the catalogue leaves untranslated.
execute_process(
    COMMAND "${LRELEASE}" "${TS_FILE}" -qm "${SCRATCH_DIR}/check.qm"
    RESULT_VARIABLE lrelease_result
    OUTPUT_VARIABLE lrelease_report
    ERROR_VARIABLE lrelease_report)
set(unfinished 0)
if(lrelease_report MATCHES "and ([0-9]+) unfinished")
  math(EXPR unfinished "${unfinished} + ${CMAKE_MATCH_1}")
endif()
if(lrelease_report MATCHES "Ignored ([0-9]+) untranslated")
  math(EXPR unfinished "${unfinished} + ${CMAKE_MATCH_1}")
endif()
if(NOT lrelease_result EQUAL 0 OR unfinished GREATER 0)
  string(REGEX REPLACE "Updating '[^']*'\\.\\.\\.\n" "" lrelease_report "${lrelease_report}")
  string(STRIP "${lrelease_report}" lrelease_report)
  message(NOTICE "warning: ${TS_NAME} has untranslated or unfinished texts; lrelease reports:\n${lrelease_report}")
  math(EXPR problems "${problems} + ${unfinished} + 1")
endif()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
if(problems EQUAL 0)
  file(TOUCH "${STAMP}")
endif()
