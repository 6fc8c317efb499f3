/*
 * Reports a routine error through the host's command in interpreted code, or through an alert text
 * put together here in compiled code. After each host command sErrorCode goes back to 0, so the
 * report leaves no error of its own behind.
 */
#include "area/entry/ReportPluginError.h"

#include <initializer_list>

#include "Framework/UString.h"
#include "TKPluginAPI.h"

namespace {

constexpr int32_t kRoutineNameList = 15255;
constexpr int32_t kShowErrorCommand = 157;
constexpr int32_t kRunningMethodCommand = 684;

// The name cut before the first "(" or, when it has none, before the first ":".
void CutRoutineName(XF::UString& name) {
  // The marks are tried in turn, so "(" wins even over an earlier ":": "A:B(C" becomes "A:B", and
  // a name with neither stays whole.
  for (char16_t mark : {u'(', u':'}) {
    for (int32_t at = 0; at < name.Length(); ++at) {
      if (name.Data()[at] != mark) continue;
      name = name.Substring(0, at);
      return;
    }
  }
}

}  // namespace

void ReportPluginError(int32_t code, int32_t routine) {
  const bool compiled = PA_IsCompiled(0);
  sErrorCode = 0;
  if (!compiled) {
    PA_VarBlock result = PA_ExecuteCommandByID(kShowErrorCommand, nullptr, 0);
    PA_ClearVariable(&result);
    sErrorCode = 0;
    return;
  }
  XF::UString name;
  name.LoadFromStringList(kRoutineNameList, routine);
  CutRoutineName(name);
  XF::UString message;
  message.Format("VN Error: %ld\rEntry point: %ld = ", static_cast<long>(code), static_cast<long>(routine));
  message.AppendUTF16(name.Data(), name.Length());
  message.AppendUTF8("\rCalling method: ");
  PA_VarBlock method = PA_ExecuteCommandByID(kRunningMethodCommand, nullptr, 0);
  if (method.kind == eVK_Text && method.value.text.text != nullptr && method.value.text.length > 0)
    message.AppendUTF16(method.value.text.text, method.value.text.length);
  // The append reads text held by this variable, so clearing has to wait until after it.
  PA_ClearVariable(&method);
  sErrorCode = 0;
  PA_Alert(message.Data());
}
