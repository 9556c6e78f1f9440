# The one list of compiler flags for 16-bit freestanding code: RERADIZ.EXE is built
# with them (cmake/dos-toolchain.cmake) and every host build compiles the core with
# them too (cmake/freestanding-check.cmake).
#
# The instruction set is the processor floor the start-up checks enforce, read from
# platform/startup_rules.h, so the code can never need more than the checks demand.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../platform/startup_rules.h _floor_line
     REGEX "^#define RERADIZ_PROCESSOR_FLOOR [0-9]+$")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" RERADIZ_PROCESSOR_FLOOR "${_floor_line}")
if(NOT RERADIZ_PROCESSOR_FLOOR MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no processor floor in platform/startup_rules.h")
endif()
set(RERADIZ_ARCH_FLAGS -m16 -march=i${RERADIZ_PROCESSOR_FLOOR})

# Compiled code takes its first three integer arguments in EAX, EDX and ECX: fewer
# pushes and stack loads, each of them an operand-size or address-size prefix in
# 16-bit code. The assembly files call into and are called from compiled code, so
# they are told the count and check it.
set(RERADIZ_REGISTER_ARGUMENTS 3)
set(RERADIZ_ASSEMBLY_FLAGS -DRERADIZ_REGISTER_ARGUMENTS=${RERADIZ_REGISTER_ARGUMENTS})

# -Os, and what -Os leaves out: the stack kept aligned to 4 bytes instead of 16 (no
# padding in every frame), data aligned no more than its type needs (no padding in
# front of every array), no frame pointer, and no switch turned into a lookup table,
# which in this program is larger than the compares it replaces.
set(RERADIZ_FREESTANDING_FLAGS
    ${RERADIZ_ARCH_FLAGS} -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -Os
    -mregparm=${RERADIZ_REGISTER_ARGUMENTS} -mpreferred-stack-boundary=2
    -malign-data=abi -fomit-frame-pointer -fno-tree-switch-conversion)
# Passes that move a computation away from its use (sinking, hoisting, loop-invariant
# motion), turn branches into arithmetic (there is no CMOV on an 80386), or fold
# expressions forward into longer ones. With four general registers every value
# they keep alive across more code is a spill, and every spill a load and a store
# through a 32-bit address with its prefixes. Measured on RERADIZ.EXE: 164 bytes
# smaller without them.
list(APPEND RERADIZ_FREESTANDING_FLAGS
     -fno-if-conversion -fno-cse-follow-jumps -fno-tree-sink -fno-code-hoisting
     -fno-move-loop-invariants -fno-tree-loop-im -fno-tree-forwprop -fno-tree-scev-cprop)
