// Routine numbers of the probe modules, shared by the probes and their tests.
#pragma once

#include "PluginRecords.h"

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
  // Plug-in areas (ProbeAreas.cpp): the area routine, and what the last drop brought.
  kProbeArea = 20,           // area events: see ProbeAreas.cpp
  kProbeLastDropText = 21,   // text result: the pasteboard text of the last drop
  kProbeLastDropValue = 22,  // result: the dragged value of the last drop
  // Host dialogs (ProbeDialogs.cpp).
  kProbeRunDialog = 30,      // see ProbeDialogs.cpp
  kProbeDialogArrays = 31,   // see ProbeDialogs.cpp
  // Environment: result PA_GetTKVersion; longint parameter 1 receives the flags below and text
  // parameter 2 the folder of kind 1.
  kProbeEnvironment = 40,
};

// Area event the probe answers by writing past the end of the event record (tests the host's
// guard bytes).
constexpr int16_t kProbeOverrunEvent = 127;

enum ProbeEnvironmentFlag {
  kProbeCompiled = 1,
  kProbeClient = 2,
  kProbeServer = 4,
  kProbeMono = 8,
  kProbeLocked = 16,
};

// The pasteboard kind the probe's areas drag with.
constexpr char16_t kProbeDragKind[] = u"com.tk.probe.text";

void ProbeAreaEvent(PluginBlock* block);
void ProbeLastDropText(PluginBlock* block);
void ProbeLastDropValue(PluginBlock* block);
void ProbeRunDialog(PluginBlock* block);
void ProbeDialogArrays(PluginBlock* block);
void ProbeEnvironment(PluginBlock* block);

constexpr int kProbeBlobBuffer = 16;

// The older-interface probe: routine 1 calls the host with the 16-bit selector in longint
// parameter 1 and param1 = longint parameter 2; the result is the block's error word.
constexpr int kLegacyProbeCall = 1;
