// The program's release number. The title line shows it after "RERADIZ.EXE Rel ", and
// the DOS package's metadata, README.TXT and file list name the same release: the
// build reads it from the line below (cmake/release.cmake), so it is written here
// only. A macro rather than a constant, so that the title's compile-time check can
// join it to the literal text around it.
#pragma once

#define RERADIZ_RELEASE "1.00"
