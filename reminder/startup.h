// What the program sets up before its first step, once the start-up checks have
// passed.
#pragma once

namespace reradiz {

// Puts timer channel 0 back to its standard 18.2 ticks a second, the rate the
// countdown's pause counts on, and silences the speaker.
void resetTimer();

}  // namespace reradiz
