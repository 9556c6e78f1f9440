// DOS's bookkeeping and the one way every DOS request is served.
//
// To add a DOS service: write the platform function in dos_files.cpp or
// dos_system.cpp as
//     DosRequest request(m, DosFunction::name);      // costs its clocks, counts the call
//     request.call.argument = ...;                    // what the record shows of it
//     return request.serve([&] { return work(...); });
// `serve` answers for DOS 1 when the function is new in DOS 2, applies the fault
// injected into this call (critical error, Ctrl+Break, failure) and records the
// request with its reply; the work runs only when neither answered for it. A
// request that cannot fail ends with `serveWithoutFailure(result)` instead.
// To add a fault kind: a field and its builder in faults.h, its effect in
// DosRequest::applyFault (dos.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/services.h"
#include "platform/sim/faults.h"
#include "platform/sim/record.h"

namespace sim::detail {

struct Pc;

struct DosState {
    uint16_t blockParagraphs = 0;
    // The program's segment beyond its block as it was when DOS last had it back.
    std::vector<uint8_t> outsideBlock;
    uint16_t extendedError = 0;
    std::map<uint8_t, unsigned> callsMade;
    std::vector<DosFault> faults;
};

// What a service's work gives back: the reply, and what 59h reports after a
// failure when that is not the failure's value itself.
struct DosOutcome {
    platform::DosReply reply;
    std::optional<uint16_t> extendedError;

    DosOutcome(platform::DosReply r, std::optional<uint16_t> extended = std::nullopt)
        : reply(r), extendedError(extended) {}
};

// One DOS request from start to reply.
class DosRequest {
  public:
    DosRequest(Pc& pc, uint8_t function, uint8_t subfunction = 0);
    DosRequest(const DosRequest&) = delete;
    DosRequest& operator=(const DosRequest&) = delete;

    // For requests that can fail.
    platform::DosReply serve(const std::function<DosOutcome()>& work);
    // For requests that always come back: an injected critical error or Ctrl+Break
    // still happens during them; the result is what the record shows.
    void serveWithoutFailure(uint16_t result);
    // Records the request as it stands, without a reply: the run ends inside it.
    void recordUnanswered();
    // The fault that struck this request, for the work of a fault that changes the
    // answer rather than failing it; null when none did.
    const DosFault* struck() const { return struck_; }

    DosCall call;
    // AX of an injected failure; by default the fault's error code. A request whose
    // failure reports another register (4Ah: BX) says what DOS leaves there.
    std::function<uint16_t(uint16_t error)> injectedFailureValue;

  private:
    // The injected fault's effects; its failure, if it has one.
    std::optional<platform::DosReply> applyFault();
    platform::DosReply finish(DosOutcome outcome);

    Pc& pc_;
    const DosFault* fault_ = nullptr;
    const DosFault* struck_ = nullptr;
    bool injectedError_ = false;
};

bool dosKnows(const Pc& pc, uint8_t function);

// Stores outside the program's block: `guardOutsideBlock` takes the bytes beyond the
// block as they are, `checkOutsideBlock` records a StrayStore for any that changed
// since and takes them again.
void guardOutsideBlock(Pc& pc);
void checkOutsideBlock(Pc& pc);

}  // namespace sim::detail
