# The DOS programs of a host build: RERADIZ.EXE, which the package ships, and
# CAPTURE.EXE, SNAP86.EXE and CPUPROBE.EXE, which the DOSBox and DOSBox-X tests run
# beside it. They are built by a nested configure with the DOS toolchain into
# ${CMAKE_BINARY_DIR}/dos; the package and the tests take their paths from here.
set(RERADIZ_DOS_BUILD_DIR ${CMAKE_BINARY_DIR}/dos)
set(RERADIZ_DOS_EXE ${RERADIZ_DOS_BUILD_DIR}/platform/dos/RERADIZ.EXE)
set(RERADIZ_CAPTURE_EXE ${RERADIZ_DOS_BUILD_DIR}/tests/dosbox/capture/CAPTURE.EXE)
set(RERADIZ_SNAP86_EXE ${RERADIZ_DOS_BUILD_DIR}/tests/dosbox-x/snap86/SNAP86.EXE)
set(RERADIZ_CPUPROBE_EXE ${RERADIZ_DOS_BUILD_DIR}/tests/dosbox-x/snap86/CPUPROBE.EXE)

# cmake/build-dos-programs.cmake configures the nested build where it has not been
# configured yet (from then on it configures itself again when its lists change) and
# builds it.
set(_reradiz_dos_build
    ${CMAKE_COMMAND} -DDOS_BUILD_DIR=${RERADIZ_DOS_BUILD_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DGENERATOR=${CMAKE_GENERATOR}
    -DTOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos-toolchain.cmake)
set(_reradiz_dos_programs ${RERADIZ_DOS_EXE} ${RERADIZ_CAPTURE_EXE} ${RERADIZ_SNAP86_EXE}
                          ${RERADIZ_CPUPROBE_EXE})
set(_reradiz_dos_build_says
    COMMENT "Building RERADIZ.EXE, CAPTURE.EXE, SNAP86.EXE and CPUPROBE.EXE for DOS" USES_TERMINAL VERBATIM)

if(CMAKE_GENERATOR MATCHES "^Ninja")
  # Under Ninja the nested build runs only when a file it read has changed since it
  # last ran: after each run the script writes every source, header, list file and
  # toolchain file the nested Ninja names, and the folders of the sources (a file
  # added to a globbed folder changes its folder), as the depfile of a stamp. With
  # nothing changed a build does no work; the programs are byproducts, so what takes
  # them is remade only when the nested build has really written them anew.
  set(_reradiz_dos_stamp ${CMAKE_BINARY_DIR}/dos-programs.stamp)
  add_custom_command(
    OUTPUT ${_reradiz_dos_stamp}
    BYPRODUCTS ${_reradiz_dos_programs}
    COMMAND ${_reradiz_dos_build} -DNINJA=${CMAKE_MAKE_PROGRAM} -DSTAMP=${_reradiz_dos_stamp}
            -DDEPFILE=${CMAKE_BINARY_DIR}/dos-programs.d
            -P ${PROJECT_SOURCE_DIR}/cmake/build-dos-programs.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/build-dos-programs.cmake
    DEPFILE ${CMAKE_BINARY_DIR}/dos-programs.d
    ${_reradiz_dos_build_says})
  add_custom_target(reradiz_dos_programs ALL DEPENDS ${_reradiz_dos_stamp})
else()
  # Other generators have no list of what the nested build read: it runs every time
  # and decides itself what is out of date.
  add_custom_target(reradiz_dos_programs ALL
    COMMAND ${_reradiz_dos_build} -P ${PROJECT_SOURCE_DIR}/cmake/build-dos-programs.cmake
    BYPRODUCTS ${_reradiz_dos_programs}
    ${_reradiz_dos_build_says})
endif()
