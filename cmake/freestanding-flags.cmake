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

set(RERADIZ_FREESTANDING_FLAGS
    ${RERADIZ_ARCH_FLAGS} -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -Os)
