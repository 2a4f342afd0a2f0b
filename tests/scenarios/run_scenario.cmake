# Runs one scenario file through the real host program and checks the result.
#
#   cmake -DRUNNER=<prcmu-run> -DSCENARIO=<file.scn> [-DSANITIZED=ON]
#         -P run_scenario.cmake
#
# The scenario's leading comment lines declare what is expected:
#   # exit: N          the exit status (required)
#   # args: ...        arguments given before the scenario file (optional;
#                      blank-separated, no quoting)
#   # file: none       the scenario file itself is not given to the runner
#                      (the arguments name everything it reads)
#   # stdout: PATH     standard output goes to PATH (e.g. /dev/full), or is
#                      closed with "closed"
#   # memory: KB       the runner's address space is limited to KB kibibytes;
#                      skipped under the sanitizers, which need far more
#   # stdin: FILE      standard input is read from FILE (beside the scenario)
# The runner is started in the scenario's folder with the bare file name, so
# that FILE:LINE in its output does not depend on where the tree lives.
#
# When <file>.out exists beside the scenario, standard output is compared with
# it: exactly, or, when the .out file's first line is "# in order", each of
# its other lines must be a whole line of the output, in that order, with any
# other lines between them (for output that also holds the model's traces).
# <file>.err is compared with standard error in the same way.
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
set(give_file ON)
set(stdout_to "")
set(memory_kb "")
set(input "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#")
    break()
  endif()
  if(line MATCHES "^#[ \t]*exit:[ \t]*([0-9]+)")
    set(expected_exit "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#[ \t]*args:[ \t]*(.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${more})
  elseif(line MATCHES "^#[ \t]*file:[ \t]*none[ \t]*$")
    set(give_file OFF)
  elseif(line MATCHES "^#[ \t]*stdout:[ \t]*([^ \t]+)[ \t]*$")
    set(stdout_to "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#[ \t]*memory:[ \t]*([0-9]+)[ \t]*$")
    set(memory_kb "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#[ \t]*stdin:[ \t]*([^ \t]+)[ \t]*$")
    set(input INPUT_FILE "${dir}/${CMAKE_MATCH_1}")
  endif()
endforeach()
if(expected_exit STREQUAL "")
  message(FATAL_ERROR "${name}: the first comment lines declare no '# exit: N'")
endif()
if(NOT memory_kb STREQUAL "" AND SANITIZED)
  message("skipped: ${name} limits memory, which the sanitizers cannot run under")
  return()
endif()

set(command "${RUNNER}" ${args})
if(give_file)
  list(APPEND command "${name}")
endif()
# A limit or a redirection: the runner is started by the shell, which applies
# them and then becomes the runner ($0 is the runner, "$@" its arguments).
# The script's commands are separated by line ends: a ';' would cut the CMake
# list of the command.
if(NOT stdout_to STREQUAL "" OR NOT memory_kb STREQUAL "")
  set(script "")
  if(NOT memory_kb STREQUAL "")
    string(APPEND script "ulimit -v ${memory_kb} || exit 126\n")
  endif()
  string(APPEND script "exec \"$0\" \"$@\"")
  if(stdout_to STREQUAL "closed")
    string(APPEND script " >&-")
  elseif(NOT stdout_to STREQUAL "")
    string(APPEND script " >'${stdout_to}'")
  endif()
  set(command sh -c "${script}" ${command})
endif()

execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY "${dir}"
  ${input}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

set(problems "")
if(NOT status STREQUAL expected_exit)
  string(APPEND problems "exit status ${status}, expected ${expected_exit}\n")
endif()

# Compares `got` (the stream `what`) with the reference file, as described at
# the top; appends to `problems`.
function(compare_stream reference what got)
  file(READ "${reference}" want)
  get_filename_component(ref_name "${reference}" NAME)
  set(found "")
  if(want MATCHES "^# in order\r?\n")
    string(REGEX REPLACE "^# in order\r?\n" "" want "${want}")
    # Each wanted line, searched after the previous match.  Lines are cut out
    # of the text one by one (not as a list: they may hold ';' and brackets).
    set(rest "\n${got}")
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
        string(APPEND found "${what} lacks, in order, the line: ${w}\n")
        break()
      endif()
      string(LENGTH "\n${w}" skip)
      math(EXPR at "${at} + ${skip}")
      string(SUBSTRING "${rest}" ${at} -1 rest)
    endwhile()
  elseif(NOT got STREQUAL want)
    string(APPEND found "${what} differs from ${ref_name}\n--- expected\n${want}--- got\n${got}---\n")
  endif()
  set(problems "${problems}${found}" PARENT_SCOPE)
endfunction()

if(EXISTS "${dir}/${stem}.out")
  compare_stream("${dir}/${stem}.out" "output" "${out}")
endif()
if(EXISTS "${dir}/${stem}.err")
  compare_stream("${dir}/${stem}.err" "standard error" "${err}")
endif()

if(NOT problems STREQUAL "")
  message("standard output:\n${out}\nstandard error:\n${err}")
  message(FATAL_ERROR "${name}: ${problems}")
endif()
message("${name}: exit status ${status} as expected")
