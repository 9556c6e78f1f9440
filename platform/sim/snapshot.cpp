#include "platform/sim/snapshot.h"

#include <cstdio>

#include "platform/sim/cp437.h"

namespace sim {
namespace {

constexpr uint8_t rows = 25;
constexpr uint16_t cursorHiddenBit = 0x2000;

std::string hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

}  // namespace

std::string snapshotText(const Machine& machine, const RunResult& result) {
    std::string out;
    out += "screen " + std::to_string(machine.videoMode()) + " " +
           std::to_string(machine.columns()) + "x25 page " + std::to_string(machine.activePage()) +
           "\n";
    for (uint8_t row = 0; row < rows; ++row) {
        out += "|" + cp437ToUtf8(machine.rowText(row)) + "|\n";
    }
    out += "attributes\n";
    for (uint8_t row = 0; row < rows; ++row) {
        for (uint8_t column = 0; column < machine.columns(); ++column) {
            out += hex2(machine.cell(row, column).attribute);
        }
        out += "\n";
    }
    uint16_t cursor = machine.cursorWord();
    out += "cursor " + std::to_string((cursor >> 8) + 1) + " " +
           std::to_string((cursor & 0xFF) + 1) + "\n";
    uint16_t shape = machine.cursorShape();
    out += "shape " + hex2(shape >> 8) + " " + hex2(shape) +
           ((shape & cursorHiddenBit) ? " hidden" : " visible") + "\n";
    out += result.exited() ? "exit " + std::to_string(result.returnCode) + "\n"
                           : std::string("exit stopped\n");
    for (const ExecCall& call : machine.execCalls()) {
        out += "exec " + cp437ToUtf8(call.path) + "|" + cp437ToUtf8(call.commandText()) + "|\n";
    }
    return out;
}

std::string dosTraceText(const Machine& machine) {
    std::string out;
    for (const DosCall& call : machine.record().all<DosCall>()) {
        char line[96];
        std::snprintf(line, sizeof line, "dos %02X%02X handle %u argument %lu %s %u", call.function,
                      call.subfunction, call.handle, static_cast<unsigned long>(call.argument),
                      call.failed ? "failed" : "ok", call.result);
        out += line;
        if (!call.text.empty()) {
            out += " \"" + cp437ToUtf8(call.text) + "\"";
        }
        if (call.faultInjected) {
            out += " injected";
        }
        out += "\n";
    }
    return out;
}

}  // namespace sim
