// The module's mouse-cursor bracket, measured alone.
#pragma once

namespace textvid::bench {

// Registers one hide and show of the cursor, untraced, made as the
// module's screen functions make it.
void register_bracket_benchmark();

}  // namespace textvid::bench
