// The signals the updater ignores for its own run, and their default handling given back to the
// programs it starts.
#pragma once

#include <signal.h>

// Ignores a broken pipe (a caller that closed its end of our output must not end the updater)
// and an exceeded file-size limit (a full disk or a limit must show as a failed write, not as a
// signal), for the whole run.
void IgnoreSignalsForTheRun();

// For its lifetime, the signals that IgnoreSignalsForTheRun ignores have their default handling,
// and afterwards the handling they had. An ignored signal stays ignored across the start of a
// program, so a program started meanwhile (the opener, and the application it starts) runs as it
// would without the updater. The trap: nothing may write to a pipe or a file while it lives, or a
// broken pipe or the size limit ends the run half-way.
class StDefaultSignalsForChildren {
 public:
  StDefaultSignalsForChildren();
  ~StDefaultSignalsForChildren();
  StDefaultSignalsForChildren(const StDefaultSignalsForChildren&) = delete;
  StDefaultSignalsForChildren& operator=(const StDefaultSignalsForChildren&) = delete;

 private:
  struct sigaction fSaved[2];
  bool fSavedOk[2];
};
