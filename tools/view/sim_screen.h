// The simulated PC's active page as a Screen.
#pragma once

#include "platform/sim/machine.h"
#include "tools/view/screen.h"

namespace view {

Screen screenOf(const sim::Machine& machine);

}  // namespace view
