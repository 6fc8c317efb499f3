// The process variables that stand in for a method's locals, and the assignment of the command's
// text parameters to the declared $1 to $15.
#include <string>

#include "TKPlugin.h"
#include "TQNames.h"
#include "Utilities.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Sends prefix name suffix to the host as one statement.
void Declare(const char* prefix, const std::string& name, const char* suffix) {
  HostHandle statement = CharsToUnicharHandle(prefix);
  AppendCharsToUnicharHandle(&statement, name.c_str());
  AppendCharsToUnicharHandle(&statement, suffix);
  ExecuteMethodByUnicharHandle(statement);
  FreeUnicharHandle(&statement);
}

// Releases a variable record that PA_GetVariable handed out and that goes back to nobody.
void ReleaseCopy(PA_VarBlock* record) {
  if (PA_GetVariableKind(*record) != eVK_Undefined) PA_ClearVariable(record);
}

}  // namespace

void InitTKVariables(TQLong declareFlag) {
  PA_VarBlock textVar = PA_GetVariable(Wide(TQ_Text_Var).c_str());
  const uint8_t kind = PA_GetVariableKind(textVar);
  ReleaseCopy(&textVar);
  if (declareFlag != 0 && kind != eVK_Undefined) return;  // declared by an earlier run

  Declare("ARRAY LONGINT(", TQ_LongArray, ";0)");
  Declare("ARRAY REAL(", TQ_RealArray, ";0)");
  Declare("ARRAY TEXT(", TQ_TextArray, ";0)");
  Declare("ARRAY DATE(", TQ_DateArray, ";0)");
  Declare("ARRAY BOOLEAN(", TQ_BooleanArray, ";0)");
  Declare("ARRAY PICTURE(", TQ_PictArray, ";0)");
  for (const char* counter : {TQ_BlobCount, TQ_TimeCount, TQ_PtrCount})
    Declare("C_LONGINT(", counter, ")");
  for (int k = 1; k <= kTQPoolSize; ++k) {
    Declare("C_BLOB(", TQ_Blob + std::to_string(k), ")");
    Declare("C_TIME(", TQ_Time + std::to_string(k), ")");
    Declare("C_POINTER(", TQ_Ptr + std::to_string(k), ")");
  }
  Declare("C_TEXT(", TQ_Text_Var, ")");
  Declare("C_TEXT(", TQ_HTML_Var, ")");
  Declare("ARRAY LONGINT(", TQ_MethodType, ";0)");
  Declare("ARRAY TEXT(", TQ_MethodLines, ";0)");
  Declare("ARRAY LONGINT(", TQ_MethodTrue, ";0)");
  Declare("ARRAY LONGINT(", TQ_MethodFalse, ";0)");
}

void AssignParameters(TQLocalVarArray table, PA_Unistring* const parameters[kTQParameterCount]) {
  for (int k = 0; k < kTQParameterCount; ++k)
    SetParameterValue(table, ("$" + std::to_string(k + 1)).c_str(),
                      parameters != nullptr ? parameters[k] : nullptr);
}

void SetParameterValue(TQLocalVarArray table, const char* name, PA_Unistring* value) {
  if (table == nullptr || name == nullptr) return;
  const TQLong index = FindInLocalVarArray(table, Wide(name).c_str());
  if (index < 0) return;
  const std::u16string carrier = Wide(TQ_Text_Var);
  PA_VarBlock textVar = PA_GetVariable(carrier.c_str());
  if (PA_GetVariableKind(textVar) != eVK_Text) {
    ReleaseCopy(&textVar);
    return;
  }
  PA_ClearVariable(&textVar);  // the copy's old text
  PA_Unistring text = CopyUnistring(value);
  PA_SetStringVariable(&textVar, &text);
  PA_SetVariable(carrier.c_str(), textVar, 1);  // the host takes the new text over

  HostHandle statement = CharsToUnicharHandle("");
  AppendUnistringToUnicharHandle(&statement, VAR_GetLocalVarToUse(table, index));
  AppendCharsToUnicharHandle(&statement, ":=");
  AppendCharsToUnicharHandle(&statement, TQ_Text_Var);
  ExecuteMethodByUnicharHandle(statement);
  FreeUnicharHandle(&statement);
}

TQLong FindInLocalVarArray(TQLocalVarArray table, const char16_t* name) {
  if (table == nullptr || name == nullptr) return -1;
  const TQLong length = PA_GetUnicharsLength(name);
  for (TQLong i = 0; i < VAR_GetSizeOfArray(table); ++i) {
    if (VAR_GetLocalVarNameLength(table, i) != length) continue;
    const PA_Unistring* entry = VAR_GetLocalVarName(table, i);
    if (PA_CompareUniBuffers(entry->text, static_cast<int32_t>(length), name,
                             static_cast<int32_t>(length), 0, 0) == 0)
      return i;
  }
  return -1;
}
