// The one way the program ends itself: the standard streams are written out,
// then the process ends at once.
#pragma once

namespace host {

// Flushes standard output and standard error, then ends the process with
// `code` without running exit handlers or destroying static objects: the
// program's detached threads (a loader, a dialog's answer) may still be at
// work and use them.
[[noreturn]] void end_process(int code);

}  // namespace host
