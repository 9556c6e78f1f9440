# The DOS programs of a host build: RERADIZ.EXE, which the package ships, and
# CAPTURE.EXE and SNAP86.EXE, which the DOSBox and DOSBox-X tests run beside it. They
# are built by a nested configure with the DOS toolchain into ${CMAKE_BINARY_DIR}/dos;
# the package and the tests take their paths from here.
set(RERADIZ_DOS_BUILD_DIR ${CMAKE_BINARY_DIR}/dos)
set(RERADIZ_DOS_EXE ${RERADIZ_DOS_BUILD_DIR}/platform/dos/RERADIZ.EXE)
set(RERADIZ_CAPTURE_EXE ${RERADIZ_DOS_BUILD_DIR}/tests/dosbox/capture/CAPTURE.EXE)
set(RERADIZ_SNAP86_EXE ${RERADIZ_DOS_BUILD_DIR}/tests/dosbox-x/snap86/SNAP86.EXE)

# Always run: the nested build decides itself what is out of date.
add_custom_target(reradiz_dos_programs ALL
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${RERADIZ_DOS_BUILD_DIR}
          "-G${CMAKE_GENERATOR}"
          -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos-toolchain.cmake
  COMMAND ${CMAKE_COMMAND} --build ${RERADIZ_DOS_BUILD_DIR}
  BYPRODUCTS ${RERADIZ_DOS_EXE} ${RERADIZ_CAPTURE_EXE} ${RERADIZ_SNAP86_EXE}
  COMMENT "Building RERADIZ.EXE, CAPTURE.EXE and SNAP86.EXE for DOS"
  USES_TERMINAL)
