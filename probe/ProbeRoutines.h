// Routine numbers of the probe modules, shared by the probes and their tests.
#pragma once

enum ProbeRoutine {
  kProbeLastError = 1,       // result: the module's sErrorCode
  kProbeEchoLong = 2,        // result: longint parameter 1
  kProbeKeepHandle = 3,      // makes a handle of parameter 1 bytes and keeps it
  kProbeReleaseKept = 4,     // disposes the kept handle and string
  kProbeKeepString = 5,      // makes a string from text parameter 1 and keeps it
  kProbeCopyText = 6,        // text result: text parameter 1
  kProbeCallback = 7,        // slot: the module's gCallTK
  kProbeBlobRoundTrip = 8,   // blob result: blob parameter 1 (at most kProbeBlobBuffer bytes)
  kProbePictureFromBlob = 9, // picture result: a picture made from blob parameter 1's bytes
  kProbeCompareTexts = 10,   // result: PA_CompareUnistrings of text parameters 1 and 2
  kProbeDoubleDispose = 11,  // disposes a new handle twice; result: the error word after
};

constexpr int kProbeBlobBuffer = 16;

// The older-interface probe: routine 1 calls the host with the 16-bit selector in longint
// parameter 1 and param1 = longint parameter 2; the result is the block's error word.
constexpr int kLegacyProbeCall = 1;
