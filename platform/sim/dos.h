// DOS's bookkeeping: the program's memory block, the extended error of the last
// failure, and the requests made so far, with the faults injected into them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/services.h"
#include "platform/sim/machine.h"
#include "platform/sim/record.h"

namespace sim::detail {

struct Pc;

struct DosState {
    uint16_t blockParagraphs = 0;
    uint16_t extendedError = 0;
    std::map<uint8_t, unsigned> callsMade;
    std::vector<DosFault> faults;
};

// One DOS request from start to reply: costs its clocks, counts the call, applies
// any fault injected into it and records it.
class DosRequest {
  public:
    DosRequest(Pc& pc, uint8_t function, uint8_t subfunction = 0);
    // The critical error and the failure injected into this call, if any: on a
    // failure the caller replies with it instead of doing the work.
    std::optional<platform::DosReply> injectedFailure();
    // `extendedError` is what 59h reports after a failure that was not injected,
    // when it is not the failure's value itself.
    platform::DosReply finish(platform::DosReply reply,
                              std::optional<uint16_t> extendedError = std::nullopt);
    // For requests that cannot fail: applies a critical error, then records.
    void finishPlain(uint16_t result);
    // DOS 1 knows only the functions below 2Fh.
    platform::DosReply unknownToThisDos();
    DosCall call;

  private:
    Pc& pc_;
    const DosFault* fault_ = nullptr;
    bool injectedError_ = false;
};

bool dosKnows(const Pc& pc, uint8_t function);

}  // namespace sim::detail
