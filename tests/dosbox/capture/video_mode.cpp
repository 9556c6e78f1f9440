// CAPTURE /V MODE: sets the video mode through the video BIOS, as a mode-setting
// command would, so that the program can be started in that mode.
#include <stdint.h>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

uint8_t setVideoMode(const char* modeText) {
    uint8_t mode = 0;
    for (const char* c = modeText; *c != 0; ++c) {
        if (*c < '0' || *c > '9')
            return 1;
        mode = static_cast<uint8_t>(mode * 10 + (*c - '0'));
    }
    platform::dos::VideoRegisters r{static_cast<uint16_t>(VideoService::setMode << 8 | mode), 0, 0,
                                    0};
    dosVideoCall(&r);
    return 0;
}

}  // namespace capture
