# C++ for an 80286, through the toolchain's one pipeline (toolchain/to286/pipeline.py,
# which cc286 drives): each source compiled for the 16-bit MSP430 once per build,
# the bitcode of a program linked into one module, cut down to what its named entry
# points reach, compiled to MSP430 assembly, translated by to286 into 80286
# assembly and assembled under `.arch i286`, which refuses any 80386 instruction.
#
#   reradiz_msp430_bitcode(<out_var> SOURCES <source...>)
#       <out_var> = the bitcode files of the sources, one custom command each in
#       ${CMAKE_BINARY_DIR}/msp430, shared by every target of the build that names
#       the same source.
#
#   reradiz_core286(OUTPUT <object> SOURCES <source...> KEEP <symbol...>
#                   [CALLED_FROM <object...>])
#       KEEP lists the symbols the assembly files call or take the address of; every
#       other function and object is made internal and left out where nothing
#       reaches it. A KEEP name no source defines stops the build, and so does a
#       symbol of the sources that an object of CALLED_FROM calls but KEEP does not
#       name. The MSP430 assembly (<object>.msp430.s) and its translation (<object>.S)
#       stay beside the object, for reading.
#
#   reradiz_abi_include(<out_var>)
#       <out_var> = the folder of abi.inc, the calling convention of
#       toolchain/abi.toml for assembly files, written at configure time (a change to
#       abi.toml configures again) so that assembly in any folder of the build, with
#       any generator, can include it.
#
# Every target that takes the bitcode of a source must be in the same folder as the
# others that take it: Makefile generators know a custom command's output only in
# the folder that defines it.
include_guard(GLOBAL)

# Debian's python3, not one first on PATH: the toolchain's tests need its unicorn.
find_program(RERADIZ_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT RERADIZ_PYTHON3)
  find_program(RERADIZ_PYTHON3 NAMES python3 REQUIRED)
endif()
# Cached, so that the functions find them from any folder of the build.
set(RERADIZ_TOOLCHAIN_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "the toolchain room")
set(RERADIZ_CC286 ${RERADIZ_PYTHON3} ${RERADIZ_TOOLCHAIN_DIR}/cc286 CACHE INTERNAL "cc286")
# The compilers and binutils the pipeline calls, found now so that a missing one
# stops the configure with its name.
foreach(program clang++-14 llvm-link-14 opt-14 llc-14 llvm-nm-14)
  string(MAKE_C_IDENTIFIER ${program} variable)
  find_program(RERADIZ_${variable} NAMES ${program} REQUIRED)
endforeach()
# What the translation is made of: a change to any of them translates again.
file(GLOB _to286_files CONFIGURE_DEPENDS ${RERADIZ_TOOLCHAIN_DIR}/to286/*.py)
set(RERADIZ_TO286_FILES ${_to286_files} ${RERADIZ_TOOLCHAIN_DIR}/cc286
    ${RERADIZ_TOOLCHAIN_DIR}/abi.toml CACHE INTERNAL "what the translation is made of")

function(reradiz_msp430_bitcode out_var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
  set(bitcode)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(bc ${CMAKE_BINARY_DIR}/msp430/${relative}.bc)
    string(MAKE_C_IDENTIFIER ${relative} key)
    get_property(done GLOBAL PROPERTY RERADIZ_MSP430_${key})
    if(NOT done)
      set_property(GLOBAL PROPERTY RERADIZ_MSP430_${key} TRUE)
      get_filename_component(folder ${bc} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      set(warnings)
      foreach(flag IN LISTS RERADIZ_WARNINGS)
        string(REGEX REPLACE "^-W" "" flag ${flag})
        list(APPEND warnings -W ${flag})
      endforeach()
      add_custom_command(
        OUTPUT ${bc}
        COMMAND ${RERADIZ_CC286} -c ${source} -o ${bc} --depfile ${bc}.d ${warnings}
                -I ${PROJECT_SOURCE_DIR}
        DEPENDS ${source} ${RERADIZ_TOOLCHAIN_DIR}/to286/pipeline.py
        DEPFILE ${bc}.d
        COMMENT "Compiling ${relative} for a 16-bit machine"
        VERBATIM)
    endif()
    list(APPEND bitcode ${bc})
  endforeach()
  set(${out_var} ${bitcode} PARENT_SCOPE)
endfunction()

function(reradiz_core286)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT" "SOURCES;KEEP;CALLED_FROM")
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCES OR NOT ARG_KEEP)
    message(FATAL_ERROR "reradiz_core286 needs OUTPUT, SOURCES and KEEP")
  endif()
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(name ${output} NAME_WE)
  reradiz_msp430_bitcode(bitcode SOURCES ${ARG_SOURCES})
  list(JOIN ARG_KEEP "," keep)
  set(called)
  foreach(objects IN LISTS ARG_CALLED_FROM)
    list(APPEND called --called-from "$<JOIN:${objects},,>")
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    BYPRODUCTS ${output}.msp430.s ${output}.S
    COMMAND ${RERADIZ_CC286} ${bitcode} --object -o ${output} --keep ${keep}
            --msp430 ${output}.msp430.s --x86 ${output}.S ${called}
    DEPENDS ${bitcode} ${RERADIZ_TO286_FILES} ${ARG_CALLED_FROM}
    COMMENT "Translating ${name} for an 80286"
    VERBATIM)
endfunction()

function(reradiz_abi_include out_var)
  set(folder ${CMAKE_BINARY_DIR}/toolchain)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${RERADIZ_PYTHON3} ${RERADIZ_TOOLCHAIN_DIR}/to286 --abi-include
                          ${folder}/abi.inc RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "to286 could not write abi.inc from toolchain/abi.toml")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${RERADIZ_TOOLCHAIN_DIR}/abi.toml ${RERADIZ_TOOLCHAIN_DIR}/to286/abi.py)
  set(${out_var} ${folder} PARENT_SCOPE)
endfunction()
