// The displayed page written out when a script ends, in the format asked.
#pragma once

#include "display/page_dump.hpp"
#include "options.hpp"

namespace textvid::command {

// What the dump needs before the script runs, so a missing part costs no
// run: the screen font for png. Returns false after saying why on
// standard error.
bool prepare_dump(const Options& options);

// Writes the dump of `page`, shown in video `mode`, to options.output_path
// (replacing it) or standard output. Returns the exit status: 0, or 2 after
// saying on standard error why the dump could not be written.
int write_dump(display::Page page, int mode, const Options& options);

}  // namespace textvid::command
