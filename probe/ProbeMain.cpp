// The probe module: a plug-in used only by tests, whose routines exercise the API layer from
// inside a loaded module. Built twice (TKProbe, TKProbeTwin) to show that two modules loaded
// together keep their own layer state.
#include <vector>

#include "ProbeRoutines.h"
#include "TKPluginAPI.h"

namespace {

// Kept in a standard container on purpose: its template code must stay inside the module.
std::vector<HostHandle> gKeptHandles;
PA_Unistring gKeptString{};

void ReleaseKept() {
  for (HostHandle handle : gKeptHandles) PA_DisposeHandle(handle);
  gKeptHandles.clear();
  PA_DisposeUnistring(&gKeptString);
}

void DoubleDispose(PluginBlock* block) {
  HostHandle handle = PA_NewHandle(4);
  PA_DisposeHandle(handle);
  PA_DisposeHandle(handle);
  PA_ReturnLong(block, PA_GetLastError());
}

void BlobRoundTrip(PluginBlock* block) {
  char buffer[kProbeBlobBuffer];
  const int32_t count = PA_GetBlobParameter(block, 1, buffer, sizeof buffer);
  PA_ReturnBlob(block, buffer, count);
}

void PictureFromBlob(PluginBlock* block) {
  HostHandle bytes = PA_GetBlobHandleParameter(block, 1);
  const int32_t size = PA_GetHandleSize(bytes);
  char* data = PA_LockHandle(bytes);
  HostPicture picture = PA_CreatePicture(data, size);
  PA_UnlockHandle(bytes);
  PA_ReturnPicture(block, picture);
}

}  // namespace

void PluginMain(int32_t selector, PluginBlock* block) {
  switch (selector) {
    case -2:
      ReleaseKept();
      break;
    case kProbeLastError:
      PA_ReturnLong(block, PA_GetLastError());
      break;
    case kProbeEchoLong:
      PA_ReturnLong(block, PA_GetLongParameter(block, 1));
      break;
    case kProbeKeepHandle:
      gKeptHandles.push_back(PA_NewHandle(PA_GetLongParameter(block, 1)));
      break;
    case kProbeReleaseKept:
      ReleaseKept();
      break;
    case kProbeKeepString:
      gKeptString = PA_CreateUnistring(PA_GetUnistring(PA_GetStringParameter(block, 1)));
      break;
    case kProbeCopyText:
      PA_ReturnString(block, PA_GetUnistring(PA_GetStringParameter(block, 1)));
      break;
    case kProbeCallback:
      PA_ReturnPicture(block, reinterpret_cast<HostPicture>(gCallTK));
      break;
    case kProbeBlobRoundTrip:
      BlobRoundTrip(block);
      break;
    case kProbePictureFromBlob:
      PictureFromBlob(block);
      break;
    case kProbeCompareTexts:
      PA_ReturnLong(block, PA_CompareUnistrings(PA_GetStringParameter(block, 1),
                                                PA_GetStringParameter(block, 2), 0, 0));
      break;
    case kProbeDoubleDispose:
      DoubleDispose(block);
      break;
    case kProbeArea:
      ProbeAreaEvent(block);
      break;
    case kProbeLastDropText:
      ProbeLastDropText(block);
      break;
    case kProbeLastDropValue:
      ProbeLastDropValue(block);
      break;
    case kProbeRunDialog:
      ProbeRunDialog(block);
      break;
    case kProbeDialogArrays:
      ProbeDialogArrays(block);
      break;
    case kProbeEnvironment:
      ProbeEnvironment(block);
      break;
    default:
      break;
  }
}

TK_DEFINE_ENTRY_POINT(tkpa::AnswerPolicy::ChooseFromHost, PluginMain)
