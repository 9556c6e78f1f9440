# C++ for an 80286: the sources are compiled for the 16-bit MSP430 (16-bit int and
# pointers), linked into one module, cut down to what the named entry points reach,
# compiled to MSP430 assembly, translated by tools/to286 into 80286 assembly and
# assembled under `.arch i286`, which refuses any 80386 instruction.
#
#   reradiz_core286(OUTPUT <object> SOURCES <cpp...> KEEP <symbol...>
#                   [INCLUDE_DIRS <dir...>] [FLAGS <flag...>])
#
# KEEP lists the symbols the assembly files call or take the address of; every other
# function and object is internal and is removed if nothing reaches it. The MSP430
# assembly (<object>.msp430.s) and its translation (<object>.S) stay beside the
# object, for reading when the translator refuses an instruction.

find_program(RERADIZ_MSP430_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(RERADIZ_LLVM_LINK NAMES llvm-link-14 llvm-link REQUIRED)
find_program(RERADIZ_LLVM_OPT NAMES opt-14 opt REQUIRED)
find_program(RERADIZ_LLC NAMES llc-14 llc REQUIRED)
find_program(RERADIZ_GNU_AS NAMES as REQUIRED)
# Debian's python3, not one first on PATH: the differential tests need its unicorn.
find_program(RERADIZ_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT RERADIZ_PYTHON3)
  find_program(RERADIZ_PYTHON3 NAMES python3 REQUIRED)
endif()
set(RERADIZ_TO286 ${CMAKE_CURRENT_LIST_DIR}/../tools/to286/to286.py)
get_filename_component(RERADIZ_TO286 ${RERADIZ_TO286} ABSOLUTE)

# The compiler flags for the 16-bit compile, warnings apart.
set(RERADIZ_MSP430_FLAGS --target=msp430 -std=c++17 -Oz -ffreestanding -fno-exceptions
    -fno-rtti -fno-threadsafe-statics)
# The optimiser and code generator settings, chosen by the x86 code bytes of the
# translated core (measured with the translator of the time): -Oz with the greedy
# register allocator 8,411; inlining only what costs almost nothing (threshold 10)
# 8,348; the basic allocator, whose longer-lived assignments need fewer moves
# through the register words and the stack, 8,057; both 7,991. Later, blocks left
# in the order the compiler made them rather than placed for branch distances:
# 7,829 to 7,807. -Os, thresholds 5 and 15, pbqp and the other llc levels were
# larger.
set(RERADIZ_MSP430_OPT_FLAGS -Oz -inline-threshold=10)
set(RERADIZ_MSP430_LLC_FLAGS -march=msp430 -O2 -regalloc=basic -disable-block-placement)

# <out_var> = the bitcode files of the sources, one custom command each, with the
# compiler's own dependency file so that a header change recompiles.
function(_reradiz_msp430_bitcode out_var dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "SOURCES;INCLUDE_DIRS;FLAGS")
  set(includes)
  foreach(include IN LISTS ARG_INCLUDE_DIRS)
    list(APPEND includes -I${include})
  endforeach()
  set(bitcode)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" stem ${relative})
    set(bc ${dir}/${stem}.bc)
    add_custom_command(
      OUTPUT ${bc}
      COMMAND ${RERADIZ_MSP430_CXX} ${RERADIZ_MSP430_FLAGS} ${RERADIZ_WARNINGS} ${ARG_FLAGS}
              ${includes} -emit-llvm -MD -MF ${bc}.d -c ${source} -o ${bc}
      DEPENDS ${source}
      DEPFILE ${bc}.d
      COMMENT "Compiling ${relative} for a 16-bit machine"
      VERBATIM)
    list(APPEND bitcode ${bc})
  endforeach()
  set(${out_var} ${bitcode} PARENT_SCOPE)
endfunction()

function(reradiz_core286)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT" "SOURCES;KEEP;INCLUDE_DIRS;FLAGS")
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCES OR NOT ARG_KEEP)
    message(FATAL_ERROR "reradiz_core286 needs OUTPUT, SOURCES and KEEP")
  endif()
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(name ${output} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.core286)
  file(MAKE_DIRECTORY ${dir})
  _reradiz_msp430_bitcode(bitcode ${dir} SOURCES ${ARG_SOURCES} INCLUDE_DIRS ${ARG_INCLUDE_DIRS}
                          FLAGS ${ARG_FLAGS})
  list(JOIN ARG_KEEP "," keep)
  set(msp430 ${output}.msp430.s)
  set(x86 ${output}.S)
  add_custom_command(
    OUTPUT ${msp430}
    COMMAND ${RERADIZ_LLVM_LINK} ${bitcode} -o ${dir}/linked.bc
    COMMAND ${RERADIZ_LLVM_OPT} -internalize -internalize-public-api-list=${keep} -globaldce
            ${RERADIZ_MSP430_OPT_FLAGS} ${dir}/linked.bc -o ${dir}/optimised.bc
    COMMAND ${RERADIZ_LLC} ${RERADIZ_MSP430_LLC_FLAGS} ${dir}/optimised.bc -o ${msp430}
    DEPENDS ${bitcode}
    COMMENT "Compiling ${name} to MSP430 assembly"
    VERBATIM)
  add_custom_command(
    OUTPUT ${x86}
    COMMAND ${RERADIZ_PYTHON3} ${RERADIZ_TO286} ${msp430} ${x86}
    DEPENDS ${msp430} ${RERADIZ_TO286}
    COMMENT "Translating ${name} to 80286 assembly"
    VERBATIM)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${RERADIZ_GNU_AS} --32 -o ${output} ${x86}
    DEPENDS ${x86}
    COMMENT "Assembling ${name} for an 80286"
    VERBATIM)
endfunction()
