// Input polling and pointer tracking: get_message and track_pointer are
// declared in event_loop.h; this adds the link to the platform through which
// backends learn where the program's pointer is.
#pragma once

namespace kst::shell {

// Registers the pointer position as the platform's pointer source, so that a
// backend can turn an absolute position into the mouse counts that bring the
// pointer there.
void register_pointer_source();

}  // namespace kst::shell
