/*
 * Sets SIGPIPE and SIGXFSZ to ignored, and back to their default handling while a guard object
 * lives; an index into the one signal list also picks the slot for the saved handling.
 */
#include "IgnoredSignals.h"

namespace {

constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
static_assert(sizeof kIgnoredSignals / sizeof kIgnoredSignals[0] == 2,
              "StDefaultSignalsForChildren saves one handling per ignored signal");

}  // namespace

void IgnoreSignalsForTheRun() {
  for (int sig : kIgnoredSignals) signal(sig, SIG_IGN);
}

StDefaultSignalsForChildren::StDefaultSignalsForChildren() {
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // Where this fails, nothing was saved, so the destructor skips that signal.
  for (int i = 0; i < 2; ++i) fSavedOk[i] = sigaction(kIgnoredSignals[i], &byDefault, &fSaved[i]) == 0;
}

StDefaultSignalsForChildren::~StDefaultSignalsForChildren() {
  for (int i = 0; i < 2; ++i)
    if (fSavedOk[i]) sigaction(kIgnoredSignals[i], &fSaved[i], nullptr);
}
