# Checks the include layering of the source tree: each folder's files include
# only headers of the layers that folder may know.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#
# platform/ knows only itself; catalogue/ knows platform/; common/ knows
# catalogue/ and platform/; the other component folders know those and their
# children (in any component folder); the host knows platform/ and itself;
# model/ (the list of types, the factories, the exported function) knows all
# of them.  No other folder of the model includes model/; the tests, the
# benchmarks and the fuzz targets sit above it.  A quoted include
# without a folder names a file beside the includer.
cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake needs -DSOURCE_DIR=...")
endif()

set(component_dirs common top prcmu_reg clock_reset shared_periph timebase wakeup service cpu_periph)
set(allowed_platform platform)
set(allowed_catalogue catalogue platform)
set(allowed_common common catalogue platform)
set(allowed_host host platform)
foreach(d top prcmu_reg clock_reset shared_periph timebase wakeup service cpu_periph)
  set(allowed_${d} catalogue platform ${component_dirs})
endforeach()
set(allowed_model model catalogue platform ${component_dirs})

set(problems "")
set(checked 0)
foreach(dir platform catalogue host ${component_dirs} model)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.cc")
  foreach(f IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(NOT path MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" top "${path}")
      list(FIND allowed_${dir} "${top}" at)
      if(at EQUAL -1)
        string(REPLACE ";" "/, " may "${allowed_${dir}}/")
        string(APPEND problems "  ${rel} includes \"${path}\" (${dir}/ may include ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files under ${SOURCE_DIR}")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "includes that run up a layer:\n${problems}")
endif()
message("${checked} files include only the layers below them")
