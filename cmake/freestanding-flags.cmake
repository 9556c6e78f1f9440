# The flags g++ compiles 16-bit freestanding code with. Every host build compiles
# the core with them (cmake/freestanding-check.cmake), so that a stray std:: use,
# exception or heap call breaks the ordinary build at once; the DOS build compiles
# with them the one C++ file whose code it throws away (platform/dos/
# assembly_numbers.cpp, which only carries numbers). g++ -m16 emits 80386 code, so no
# code of a DOS program comes from it: their C++ goes through toolchain/core286.cmake.
set(RERADIZ_ARCH_FLAGS -m16 -march=i386)
set(RERADIZ_FREESTANDING_FLAGS
    ${RERADIZ_ARCH_FLAGS} -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -Os)
