// The process variables that stand in for a method's locals, and the assignment of the command's
// text parameters to the declared $1 to $15.
#include <cstdint>
#include <string>

#include "TKPlugin.h"
#include "TQHostWrites.h"
#include "TQMemory.h"
#include "TQNames.h"
#include "Utilities.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Sends prefix name suffix to the host as one statement; nothing when the host refuses memory
// for any part of it (a statement cut short is never sent). A declaration the host answers with
// an error counts as a refusal: the variable may not exist, and a local given it would be
// replaced by nothing (a run's first declaration refused left every later run's longint locals
// out of their lines, answered 0 or 4).
void Declare(const char* prefix, const std::string& name, const char* suffix) {
  const TQRefusalWatch watch;
  HostHandle statement = CharsToUnicharHandle(prefix);
  AppendCharsToUnicharHandle(&statement, name.c_str());
  AppendCharsToUnicharHandle(&statement, suffix);
  if (!watch.Refused() && !ExecuteMethodByUnicharHandle(statement)) TQNoteRefusedMemory();
  FreeUnicharHandle(&statement);
}

// Releases a variable record that PA_GetVariable handed out and that goes back to nobody.
void ReleaseCopy(PA_VarBlock* record) {
  if (PA_GetVariableKind(*record) != eVK_Undefined) PA_ClearVariable(record);
}

// One parameter's assignment, made whole before it runs: the copy of the parameter's text that
// the carrier variable receives, and the statement that copies the carrier into the local.
struct Assignment {
  PA_Unistring value{};
  PA_Unistring statement{};
  bool textLocal = false;  // the local is an element of the text locals' array
  Assignment() = default;
  Assignment(const Assignment&) = delete;
  Assignment& operator=(const Assignment&) = delete;
  ~Assignment() {
    DisposeUnistringIfAny(&value);
    DisposeUnistringIfAny(&statement);
  }
};

// Prepares the assignment of value to the local of that name; false when the table has none.
bool Prepare(TQLocalVarArray table, const char* name, PA_Unistring* value, Assignment* out) {
  if (table == nullptr || name == nullptr) return false;
  const TQLong index = FindInLocalVarArray(table, Wide(name).c_str());
  if (index < 0) return false;
  HostHandle statement = CharsToUnicharHandle("");
  AppendUnistringToUnicharHandle(&statement, VAR_GetLocalVarToUse(table, index));
  AppendCharsToUnicharHandle(&statement, ":=");
  AppendCharsToUnicharHandle(&statement, TQ_Text_Var);
  if (statement != nullptr) out->statement = NewUnistring(UnicharHandleText(statement));
  FreeUnicharHandle(&statement);
  // A local of another kind (C_LONGINT($1), C_DATE($1), or a keyword with no storage) cannot
  // take a text: its assignment fails in the host as the method's author wrote it, and the
  // method runs with the local as it was declared.
  const std::u16string textElement = Wide(TQ_TextArray) + u"{";
  out->textLocal = UnistringBeginsWith(VAR_GetLocalVarToUse(table, index), textElement.c_str());
  out->value = CopyUnistring(value);
  return true;
}

// How many texts the module has handed to the carrier variable. The host may run any routine of
// the module before a call returns: a run made inside the call that hands this run's text over
// writes its own parameters into the carrier, and this run sees it by the count.
uint64_t sCarrierWrites = 0;

// Hands the value to the carrier variable and runs the statement; nothing when the carrier is
// not a text. False when the host did not take the value, or a run inside that call replaced it:
// the statement would give the local another text (the parameter before it, one of an earlier
// run or one of the run inside). False too when the host answers the statement of a text local
// with an error, or a run inside it wrote the carrier: the local holds no parameter, or another
// run's. A local of another kind is expected to refuse the text, and the run goes on.
bool Run(Assignment* assignment) {
  const std::u16string carrier = Wide(TQ_Text_Var);
  PA_VarBlock textVar = PA_GetVariable(carrier.c_str());
  // A carrier that is not a text (host code retyped or removed it while a run went on) cannot
  // take the parameter: the local would keep another text and the run answer 0.
  if (PA_GetVariableKind(textVar) != eVK_Text) {
    ReleaseCopy(&textVar);
    TQNoteRefusedMemory();
    return false;
  }
  PA_ClearVariable(&textVar);  // the copy's old text
  PA_SetStringVariable(&textVar, &assignment->value);
  assignment->value = PA_Unistring{};
  const uint64_t write = ++sCarrierWrites;
  // The host takes the new text over.
  if (!SetHostVariable(carrier.c_str(), &textVar, 1)) return false;
  if (sCarrierWrites != write) {  // counted as a refused write: the run does not go ahead
    TQNoteRefusedMemory();
    return false;
  }
  PA_ExecuteMethod(&assignment->statement);
  if ((assignment->textLocal && PA_GetLastError() != 0) || sCarrierWrites != write) {
    TQNoteRefusedMemory();  // counted as a refused write: the run does not go ahead
    return false;
  }
  return true;
}

// Starts a pool counter again from 0. Declaring a longint keeps the value it had, so without
// this the pool's next variable would follow the last one handed out before the declaration,
// and past the pool's last variable every local would get a variable never declared.
void ResetCounter(const char* name) {
  const std::u16string counterName = Wide(name);
  PA_VarBlock counter = PA_GetVariable(counterName.c_str());
  if (PA_GetVariableKind(counter) != eVK_Longint) {
    ReleaseCopy(&counter);
    return;
  }
  PA_SetLongintVariable(&counter, 0);
  (void)SetHostVariable(counterName.c_str(), &counter, 0);  // a refusal stops the declarations
}

}  // namespace

void InitTKVariables(TQLong declareFlag, bool insideRun) {
  PA_VarBlock textVar = PA_GetVariable(Wide(TQ_Text_Var).c_str());
  const bool read = PA_GetLastError() == 0;
  const uint8_t kind = PA_GetVariableKind(textVar);
  ReleaseCopy(&textVar);
  // Inside another run a carrier the host did not read is no sign that nothing is declared:
  // declaring again would empty the arrays that hold the outer run's locals.
  if (insideRun && !read) {
    TQNoteRefusedMemory();
    return;
  }
  // Declared by an earlier run when tt_TQ_Text_Var holds a text. One that host code retyped
  // (C_REAL(tt_TQ_Text_Var)) no longer carries parameters: taken as standing, every later run
  // lost its $1 to $15 and answered 0. Inside another run whatever is defined stands: the outer
  // run's locals live in the arrays the declarations would empty.
  if (declareFlag != 0 && (kind == eVK_Text || (insideRun && kind != eVK_Undefined))) return;

  // The declarations stop at the first one the host gives no memory for. tt_TQ_Text_Var, whose
  // being defined tells later runs that the declarations stand, comes after every array and
  // pool it vouches for.
  const TQRefusalWatch watch;
  auto declare = [&watch](const char* prefix, const std::string& name, const char* suffix) {
    if (!watch.Refused()) Declare(prefix, name, suffix);
  };
  declare("ARRAY LONGINT(", TQ_LongArray, ";0)");
  declare("ARRAY REAL(", TQ_RealArray, ";0)");
  declare("ARRAY TEXT(", TQ_TextArray, ";0)");
  declare("ARRAY DATE(", TQ_DateArray, ";0)");
  declare("ARRAY BOOLEAN(", TQ_BooleanArray, ";0)");
  declare("ARRAY PICTURE(", TQ_PictArray, ";0)");
  for (const char* counter : {TQ_BlobCount, TQ_TimeCount, TQ_PtrCount}) {
    declare("C_LONGINT(", counter, ")");
    if (!watch.Refused()) ResetCounter(counter);
  }
  for (int k = 1; k <= kTQPoolSize; ++k) {
    declare("C_BLOB(", TQ_Blob + std::to_string(k), ")");
    declare("C_TIME(", TQ_Time + std::to_string(k), ")");
    declare("C_POINTER(", TQ_Ptr + std::to_string(k), ")");
  }
  declare("C_TEXT(", TQ_Text_Var, ")");
  declare("C_TEXT(", TQ_HTML_Var, ")");
  declare("ARRAY LONGINT(", TQ_MethodType, ";0)");
  declare("ARRAY TEXT(", TQ_MethodLines, ";0)");
  declare("ARRAY LONGINT(", TQ_MethodTrue, ";0)");
  declare("ARRAY LONGINT(", TQ_MethodFalse, ";0)");
}

bool AssignParameters(TQLocalVarArray table, PA_Unistring* const parameters[kTQParameterCount]) {
  // Every assignment is made before any runs, so that a refusal of memory leaves the locals as
  // they were rather than some parameters assigned and others not.
  const TQRefusalWatch watch;
  Assignment assignments[kTQParameterCount];
  bool found[kTQParameterCount] = {};
  for (int k = 0; k < kTQParameterCount; ++k)
    found[k] = Prepare(table, ("$" + std::to_string(k + 1)).c_str(),
                       parameters != nullptr ? parameters[k] : nullptr, &assignments[k]);
  if (watch.Refused()) return false;
  for (int k = 0; k < kTQParameterCount; ++k)
    if (found[k] && !Run(&assignments[k])) return false;
  return true;
}

void SetParameterValue(TQLocalVarArray table, const char* name, PA_Unistring* value) {
  const TQRefusalWatch watch;
  Assignment assignment;
  if (Prepare(table, name, value, &assignment) && !watch.Refused()) (void)Run(&assignment);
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
