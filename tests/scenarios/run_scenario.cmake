# Runs one scenario file through the real host program and checks the result.
#
#   cmake -DRUNNER=<prcmu-run> -DSCENARIO=<file.scn> -P run_scenario.cmake
#
# The scenario's leading comment lines declare what is expected:
#   # exit: N          the exit status (required)
#   # args: ...        arguments given before the scenario file (optional;
#                      blank-separated, no quoting)
# The runner is started in the scenario's folder with the bare file name, so
# that FILE:LINE in its output does not depend on where the tree lives.
#
# When <file>.out exists beside the scenario, standard output is compared with
# it: exactly, or, when the .out file's first line is "# in order", each of
# its other lines must be a whole line of the output, in that order, with any
# other lines between them (for output that also holds the model's traces).
cmake_minimum_required(VERSION 3.16)

if(NOT RUNNER OR NOT SCENARIO)
  message(FATAL_ERROR "run_scenario.cmake needs -DRUNNER=... and -DSCENARIO=...")
endif()

get_filename_component(dir "${SCENARIO}" DIRECTORY)
get_filename_component(name "${SCENARIO}" NAME)
get_filename_component(stem "${SCENARIO}" NAME_WE)

# The header: the leading lines that start with '#'.
file(STRINGS "${SCENARIO}" lines)
set(expected_exit "")
set(args "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#")
    break()
  endif()
  if(line MATCHES "^#[ \t]*exit:[ \t]*([0-9]+)")
    set(expected_exit "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#[ \t]*args:[ \t]*(.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${more})
  endif()
endforeach()
if(expected_exit STREQUAL "")
  message(FATAL_ERROR "${name}: the first comment lines declare no '# exit: N'")
endif()

execute_process(
  COMMAND "${RUNNER}" ${args} "${name}"
  WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

set(problems "")
if(NOT status STREQUAL expected_exit)
  string(APPEND problems "exit status ${status}, expected ${expected_exit}\n")
endif()

set(reference "${dir}/${stem}.out")
if(EXISTS "${reference}")
  file(READ "${reference}" want)
  if(want MATCHES "^# in order\r?\n")
    string(REGEX REPLACE "^# in order\r?\n" "" want "${want}")
    # Each wanted line, searched after the previous match.  Lines are cut out
    # of the text one by one (not as a list: they may hold ';' and brackets).
    set(rest "\n${out}")
    while(NOT want STREQUAL "")
      string(FIND "${want}" "\n" end)
      if(end EQUAL -1)
        set(w "${want}")
        set(want "")
      else()
        string(SUBSTRING "${want}" 0 ${end} w)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${want}" ${end} -1 want)
      endif()
      string(REGEX REPLACE "\r$" "" w "${w}")
      if(w STREQUAL "")
        continue()
      endif()
      string(FIND "${rest}" "\n${w}\n" at)
      if(at EQUAL -1)
        string(APPEND problems "output lacks, in order, the line: ${w}\n")
        break()
      endif()
      string(LENGTH "\n${w}" skip)
      math(EXPR at "${at} + ${skip}")
      string(SUBSTRING "${rest}" ${at} -1 rest)
    endwhile()
  elseif(NOT out STREQUAL want)
    string(APPEND problems "output differs from ${stem}.out\n--- expected\n${want}--- got\n${out}---\n")
  endif()
endif()

if(NOT problems STREQUAL "")
  message("standard output:\n${out}\nstandard error:\n${err}")
  message(FATAL_ERROR "${name}: ${problems}")
endif()
message("${name}: exit status ${status} as expected")
