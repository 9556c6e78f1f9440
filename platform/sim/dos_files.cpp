// DOS's file handle requests: open, device information, move pointer, read, close.
#include <algorithm>
#include <cstring>

#include "platform/dos_functions.h"
#include "platform/services.h"
#include "platform/sim/dos.h"
#include "platform/sim/files.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

namespace {

namespace Function = ::DosFunction;

// The other bits of the access code are ignored: 42h gives mode 2.
constexpr uint8_t accessModeBits = 0x07;
constexpr uint8_t readOnly = 0;
constexpr uint8_t highestAccessMode = 2;
constexpr size_t longestName = 128;
constexpr uint16_t characterDeviceBit = 0x80;  // in the device information word

DosReply failure(uint16_t error) {
    return DosReply{true, error};
}

OpenFile* handleEntry(FileSystem& files, uint16_t handle) {
    // The range is tested first, so the table is never indexed past its end. The pointer leads
    // into the table itself, and changes made through it stay with the handle.
    if (handle >= handleCount || !files.handles[handle].inUse) {
        return nullptr;
    }
    return &files.handles[handle];
}

DosReply open(Pc& m, const std::string& name, uint8_t accessCode) {
    uint8_t mode = accessCode & accessModeBits;
    // Tested before the name is looked up, so mode 3 gives the access code error even when the
    // file does not exist.
    if (mode > highestAccessMode) {
        return failure(DosError::invalidAccessCode);
    }
    Lookup found = lookUp(m.files, name);
    switch (found.found) {
        case Found::NoPath:
            return failure(DosError::pathNotFound);
        case Found::NoFile:
            return failure(DosError::fileNotFound);
        case Found::Directory:
            return failure(DosError::accessDenied);
        case Found::File:
        case Found::Device:
            break;
    }
    // Drive C: is never written, so it acts as read-only media.
    if (found.found == Found::File && mode != readOnly) {
        return failure(DosError::accessDenied);
    }
    // The lowest free handle is taken. The search starts above the standard handles, so their
    // numbers are never given out here, even after one was closed.
    for (uint16_t handle = firstFileHandle; handle < handleCount; ++handle) {
        OpenFile& entry = m.files.handles[handle];
        if (!entry.inUse) {
            entry = OpenFile{true, found.bytes, 0, found.deviceInformation};
            return DosReply{false, handle};
        }
    }
    return failure(DosError::tooManyOpenFiles);
}

}  // namespace

DosReply openFile(const char* name, uint8_t accessCode) {
    Pc& m = pc();
    DosRequest request(m, Function::open, accessCode);
    // A name with no terminator within 128 bytes is cut there, which keeps the read from running
    // on. The record and the lookup both use this text.
    request.call.text = std::string(name, strnlen(name, longestName));
    request.call.argument = accessCode;
    return request.serve([&] { return open(m, request.call.text, accessCode); });
}

DosReply getDeviceInformation(uint16_t handle) {
    Pc& m = pc();
    DosRequest request(m, Function::deviceControl, 0x00);
    request.call.handle = handle;
    return request.serve([&] {
        OpenFile* entry = handleEntry(m.files, handle);
        if (entry == nullptr)
            return failure(DosError::invalidHandle);
        uint16_t information = entry->deviceInformation;
        // `serve` applies the fault before it runs this work, so `struck()` is already set. The
        // bit goes into the local copy only: 0040h is answered as 00C0h and the handle's own word
        // stays unchanged.
        if (request.struck() != nullptr && request.struck()->characterDevice) {
            information |= characterDeviceBit;
        }
        return DosReply{false, information};
    });
}

DosReply moveFilePointer(uint16_t handle, uint32_t offsetFromStart) {
    Pc& m = pc();
    DosRequest request(m, Function::movePointer, 0x00);
    request.call.handle = handle;
    request.call.argument = offsetFromStart;
    return request.serve([&] {
        OpenFile* entry = handleEntry(m.files, handle);
        if (entry == nullptr)
            return failure(DosError::invalidHandle);
        // Any offset is accepted, also one past the end; a later read there returns 0 bytes.
        entry->position = offsetFromStart;
        // The reply has room for the low word only: offset 12345h is answered as 2345h, while the
        // entry keeps all of it.
        return DosReply{false, static_cast<uint16_t>(offsetFromStart)};
    });
}

DosReply readFile(uint16_t handle, uint8_t* buffer, uint16_t byteCount) {
    Pc& m = pc();
    DosRequest request(m, Function::read);
    request.call.handle = handle;
    request.call.argument = byteCount;
    return request.serve([&] {
        OpenFile* entry = handleEntry(m.files, handle);
        if (entry == nullptr)
            return failure(DosError::invalidHandle);
        uint32_t size = static_cast<uint32_t>(entry->bytes.size());
        // With 100 bytes and position 90, 10 are left. At position 150 the test gives 0, where the
        // unsigned subtraction would wrap to a huge count.
        uint32_t available = entry->position < size ? size - entry->position : 0;
        uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(available, byteCount));
        std::memcpy(buffer, entry->bytes.data() + entry->position, count);
        // Moves by what was really copied, whatever count the fault below makes the reply claim.
        entry->position += count;
        // The extra is added to the bytes copied: 10 copied and 6 extra are reported as 16, with
        // only 10 in the buffer.
        if (request.struck() != nullptr && request.struck()->extraBytesRead) {
            return DosReply{false,
                            static_cast<uint16_t>(count + *request.struck()->extraBytesRead)};
        }
        return DosReply{false, count};
    });
}

DosReply closeFile(uint16_t handle) {
    Pc& m = pc();
    DosRequest request(m, Function::close);
    request.call.handle = handle;
    return request.serve([&] {
        // A handle that is not open is refused, as in the other requests, and the table stays as
        // it was.
        OpenFile* entry = handleEntry(m.files, handle);
        if (entry == nullptr)
            return failure(DosError::invalidHandle);
        *entry = OpenFile{};
        return DosReply{false, 0};
    });
}

}  // namespace platform
