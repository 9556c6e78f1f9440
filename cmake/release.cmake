# RERADIZ_RELEASE: the release number, read from reminder/release.h, where the
# program's title line takes it from, so that the package cannot name another.
file(STRINGS ${PROJECT_SOURCE_DIR}/reminder/release.h _reradiz_release_line
     REGEX "^#define RERADIZ_RELEASE \"[^\"]+\"$")
if(NOT _reradiz_release_line MATCHES "\"([^\"]+)\"")
  message(FATAL_ERROR "reminder/release.h has no line: #define RERADIZ_RELEASE \"...\"")
endif()
set(RERADIZ_RELEASE ${CMAKE_MATCH_1})
