# The one list of compiler flags for 16-bit freestanding code: RERADIZ.EXE is built
# with them (cmake/dos-toolchain.cmake) and every host build compiles the core with
# them too (cmake/freestanding-check.cmake). -march=i386 sets the processor floor the
# start-up checks enforce (reminder/startup_rules.h).
set(RERADIZ_FREESTANDING_FLAGS
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -Os)
