// A screen in the one form both machines describe it in (the simulated PC from its
// memory, DOSBox from CAPTURE.EXE's file), made into a Screen to draw.
#pragma once

#include "platform/sim/snapshot.h"
#include "tools/view/screen.h"

namespace view {

Screen screenOf(const sim::ScreenState& state);

}  // namespace view
