# Cross-build for 16-bit real-mode DOS. The programs' C++ is compiled for a 16-bit
# target and translated into 80286 assembly (toolchain/core286.cmake); the host's GNU
# assembler assembles it and their assembly files, and GNU ld, driven by our own
# linker script, writes the MZ executable directly. No C or C++ runtime is linked.
# g++ only drives the assembler and the linker, and compiles the numbers of
# platform/dos/assembly_numbers.cpp.
#
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos-toolchain.cmake
#   cmake --build build-dos            -> build-dos/platform/dos/RERADIZ.EXE
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(RERADIZ_DOS_CXX NAMES g++ REQUIRED)
find_program(RERADIZ_DOS_CC NAMES gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${RERADIZ_DOS_CXX})
# Assembly goes through the compiler driver, which runs `as --32` after the C
# preprocessor; every .S file states `.code16` itself.
set(CMAKE_ASM_COMPILER ${RERADIZ_DOS_CC})

# A hosted test link cannot work without a runtime; check the compiler by compiling.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

include(${CMAKE_CURRENT_LIST_DIR}/freestanding-flags.cmake)
list(JOIN RERADIZ_FREESTANDING_FLAGS " " RERADIZ_DOS_FLAGS)
set(CMAKE_CXX_FLAGS_INIT "${RERADIZ_DOS_FLAGS}")
list(JOIN RERADIZ_ARCH_FLAGS " " RERADIZ_DOS_ASM_FLAGS)
set(CMAKE_ASM_FLAGS_INIT "${RERADIZ_DOS_ASM_FLAGS}")
# Every configuration is built the same way.
foreach(config RELEASE MINSIZEREL RELWITHDEBINFO DEBUG)
  set(CMAKE_CXX_FLAGS_${config}_INIT "")
  set(CMAKE_ASM_FLAGS_${config}_INIT "")
endforeach()

# The compiler driver links; it is told to add no start files or libraries, which do
# not exist for real mode. Each program passes its linker script through its link
# options.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> -nostdlib -nostartfiles -no-pie -Wl,-m,elf_i386,--orphan-handling=error <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
