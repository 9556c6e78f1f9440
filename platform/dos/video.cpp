// Video BIOS services, interrupt 10h.
#include "platform/dos/real_mode.h"
#include "platform/dos_functions.h"
#include "platform/services.h"

namespace platform {

namespace {
namespace Service = ::VideoService;
using dos::VideoRegisters;

// The service number goes into AH and AL stays 0, so 0Fh becomes AX = 0F00h.
uint16_t request(uint8_t service) {
    return static_cast<uint16_t>(service << 8);
}
}  // namespace

// The mode comes from AL and the page from BH; the high byte of AX is dropped. A mode set with
// keepScreenModeBit is passed on with that bit still in it.
VideoState getVideoMode() {
    VideoRegisters registers{request(Service::getMode), 0, 0, 0};
    dosVideoCall(&registers);
    return VideoState{static_cast<uint8_t>(registers.ax), static_cast<uint8_t>(registers.bx >> 8)};
}

CursorState readCursor(uint8_t page) {
    VideoRegisters registers{request(Service::readCursor), static_cast<uint16_t>(page << 8), 0, 0};
    dosVideoCall(&registers);
    return CursorState{static_cast<uint8_t>(registers.dx >> 8), static_cast<uint8_t>(registers.dx),
                       registers.cx};
}

void setCursorShape(uint16_t shape) {
    VideoRegisters registers{request(Service::setCursorShape), 0, shape, 0};
    dosVideoCall(&registers);
}

// The BIOS takes the row in DH and the column in DL, so row 24, column 79 makes DX = 184Fh.
void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    VideoRegisters registers{request(Service::setCursorPosition), static_cast<uint16_t>(page << 8),
                             0, static_cast<uint16_t>(row << 8 | column)};
    dosVideoCall(&registers);
}

}  // namespace platform
