# cmake -DDOS_BUILD_DIR=DIR -DSOURCE_DIR=DIR -DGENERATOR=G -DTOOLCHAIN_FILE=FILE
#       [-DNINJA=ninja -DSTAMP=FILE -DDEPFILE=FILE] -P build-dos-programs.cmake
#
# Builds the DOS programs in the nested build DOS_BUILD_DIR, configuring it first
# where it has never been configured to the end. With NINJA, STAMP and DEPFILE it then
# writes DEPFILE: STAMP depends on every file of the source tree or the machine that
# the nested Ninja names as an input (sources, headers, list files, the toolchain
# file) and on the folders of the source tree's ones; then it touches STAMP.
cmake_minimum_required(VERSION 3.20)

# A configure that stopped half-way leaves a cache but no check_cache file.
if(NOT EXISTS ${DOS_BUILD_DIR}/CMakeFiles/cmake.check_cache)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${DOS_BUILD_DIR} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the nested DOS build in ${DOS_BUILD_DIR} did not configure")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DOS_BUILD_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the nested DOS build in ${DOS_BUILD_DIR} failed")
endif()

if(NOT DEFINED DEPFILE)
  return()
endif()

# Every input of the default target and of the build files themselves, and every
# header the compiler reported (the deps log). Phony targets and what the nested
# build makes itself are left out.
execute_process(COMMAND ${NINJA} -C ${DOS_BUILD_DIR} -t inputs all build.ninja
                OUTPUT_VARIABLE inputs RESULT_VARIABLE inputs_result)
execute_process(COMMAND ${NINJA} -C ${DOS_BUILD_DIR} -t deps
                OUTPUT_VARIABLE deps RESULT_VARIABLE deps_result)
if(NOT inputs_result EQUAL 0 OR NOT deps_result EQUAL 0)
  message(FATAL_ERROR "${NINJA} -t inputs / -t deps failed in ${DOS_BUILD_DIR}")
endif()
string(REGEX REPLACE "\n    " "\n" deps "${deps}")
string(REGEX REPLACE "[^\n]*: #deps[^\n]*\n" "" deps "${deps}")
string(REPLACE "\n" ";" lines "${inputs}\n${deps}")

set(files "")
set(folders "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  get_filename_component(path "${line}" ABSOLUTE BASE_DIR ${DOS_BUILD_DIR})
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  string(FIND "${path}" "${DOS_BUILD_DIR}/" in_build)
  if(in_build EQUAL 0)
    continue()
  endif()
  list(APPEND files "${path}")
  string(FIND "${path}" "${SOURCE_DIR}/" in_source)
  if(in_source EQUAL 0)
    get_filename_component(folder "${path}" DIRECTORY)
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(APPEND files ${folders})
list(REMOVE_DUPLICATES files)
list(SORT files)

# Make's depfile syntax: a blank and a '#' are escaped with a backslash, '$' doubled.
set(text "${STAMP}:")
foreach(file IN LISTS files)
  string(REPLACE "$" "$$" file "${file}")
  string(REGEX REPLACE "([ #])" "\\\\\\1" file "${file}")
  string(APPEND text " \\\n  ${file}")
endforeach()
file(WRITE ${DEPFILE} "${text}\n")
file(TOUCH ${STAMP})
