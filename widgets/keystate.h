// The keyboard state at this moment, not as of the last event: the Service
// button opens its dialog only while Control is held.
#pragma once

namespace KeyState {

// X11 and Wayland report the Control modifier, not which of the two keys
// holds it, so either Control key counts here.
bool leftControlDown();

} // namespace KeyState
