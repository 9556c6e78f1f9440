# The DOS build links no runtime library. Compile every core source, and every core
# header on its own, with the 16-bit freestanding flags on every host build, so that
# a stray std:: use, exception or heap call breaks the ordinary build at once.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding-flags.cmake)

set(_header_checks)
foreach(header ${RERADIZ_CORE_HEADERS})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${header})
  string(MAKE_C_IDENTIFIER ${rel} id)
  set(check ${CMAKE_CURRENT_BINARY_DIR}/header-checks/${id}.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${rel}\"\n")
  list(APPEND _header_checks ${check})
endforeach()

add_library(reradiz_freestanding_check OBJECT ${RERADIZ_CORE_SOURCES} ${_header_checks})
target_include_directories(reradiz_freestanding_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(reradiz_freestanding_check PRIVATE ${RERADIZ_FREESTANDING_FLAGS}
                       ${RERADIZ_WARNINGS})
