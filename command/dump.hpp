// The displayed page written out when a script ends, in the format asked.
#pragma once

#include <string>

#include "command/options.hpp"
#include "display/page_dump.hpp"

namespace textvid::command {

// What the dump needs before the script runs, so a missing part costs no
// run: the screen font for png. Returns false after saying why on
// standard error.
bool prepare_dump(const Options& options);

// The dump of `page`, shown in video `mode`, in `format`; empty for none.
// Throws picture::PictureError when a picture cannot be made.
std::string dump_bytes(display::Page page, int mode, DumpFormat format);

}  // namespace textvid::command
