// The temporary files of a run that are not yet in place, and the handlers
// that remove them when SIGINT, SIGTERM or SIGHUP ends the process, so that
// an interrupted headless run leaves no hidden `.NAME.XXXXXX` behind.
//
// A signal handler can neither allocate nor lock, so the paths live in a
// fixed table of the process, the one state here not passed explicitly:
// the handler has no other way to reach it.
#pragma once

#include <string>

namespace textvid::command {

// Remembers `path` until forget(); returns its slot, or -1 when the table
// is full (the file is then only removed by its owner).
int remember_temporary(const std::string& path);
void forget_temporary(int slot);

// mkstemp() on `pattern` and remember_temporary() of the file it made,
// the ending signals held back between the two so that none finds the
// file made and not yet remembered. Gives the descriptor (-1 and errno
// when mkstemp failed) and sets `slot`.
int make_temporary(std::string& pattern, int& slot);

// Installs, once per process, handlers of SIGINT, SIGTERM and SIGHUP that
// remove the files remembered and then end the process by the same signal,
// as if it had not been handled. A signal the process was started with
// ignored stays ignored.
void remove_temporaries_on_ending_signals();

}  // namespace textvid::command
