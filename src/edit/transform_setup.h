// The start-up initialiser of the transforms: installs the transform tools'
// event-loop entries, the Modify > Transforms commands and the reset
// function.
#pragma once

namespace kst::edit {

void init_transforms();
// The transform tools and the repeat series back to their start.
void reset_transforms();

}  // namespace kst::edit
