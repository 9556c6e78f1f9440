// Video BIOS services, interrupt 10h. Some BIOSes change BP during these calls,
// so it is saved around each one.
#include "platform/dos/real_mode.h"
#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/services.h"

namespace platform {

namespace {
namespace Service = ::VideoService;

struct VideoRegisters {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
};

void callVideo(VideoRegisters& registers) {
    asm volatile("pushl %%ebp\n\tint %[video]\n\tpopl %%ebp"
                 : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
                 : [video] "i"(hardware::Vector::video)
                 : "memory", "cc", "esi", "edi");
}

uint16_t request(uint8_t service) {
    return static_cast<uint16_t>(service << 8);
}
}  // namespace

VideoState getVideoMode() {
    VideoRegisters registers{request(Service::getMode), 0, 0, 0};
    callVideo(registers);
    return VideoState{static_cast<uint8_t>(registers.ax), static_cast<uint8_t>(registers.bx >> 8)};
}

CursorState readCursor(uint8_t page) {
    VideoRegisters registers{request(Service::readCursor), static_cast<uint16_t>(page << 8), 0, 0};
    callVideo(registers);
    return CursorState{static_cast<uint8_t>(registers.dx >> 8), static_cast<uint8_t>(registers.dx),
                       registers.cx};
}

void setCursorShape(uint16_t shape) {
    VideoRegisters registers{request(Service::setCursorShape), 0, shape, 0};
    callVideo(registers);
}

void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    VideoRegisters registers{request(Service::setCursorPosition), static_cast<uint16_t>(page << 8),
                             0, static_cast<uint16_t>(row << 8 | column)};
    callVideo(registers);
}

}  // namespace platform
