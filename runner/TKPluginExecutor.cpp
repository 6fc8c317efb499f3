// Runs a compiled code-line table through the host: conditions go as EXECUTE FUNCTION, every
// other line (empty ones included) as EXECUTE, and the successors decide what runs next.
#include <string>

#include "TKPlugin.h"
#include "TQHostWrites.h"
#include "TQMemory.h"
#include "TQNames.h"
#include "Utilities.h"

namespace {

bool IsCondition(TQLong type) {
  return type == eTQ_If || type == eTQ_While || type == eTQ_Until || type == eTQ_CaseBranch;
}

// The While line of the For loop whose increment is the line at index, or -1 when the line is
// not a For's increment. Cleaning puts an empty line before every End for and End While, and
// only a For's increment takes that line's place, so a statement followed at once by its End is
// that increment; the End leads back to the loop's While.
TQLong ForLoopOfIncrement(TQMethodArray table, TQLong index) {
  const TQLong next = METH_GetTrueLine(table, index);
  if (METH_GetLineType(table, index) != eTQ_Statement || next != index + 1 ||
      METH_GetLineType(table, next) != eTQ_EndLoop)
    return -1;
  const TQLong loop = METH_GetTrueLine(table, next);
  return METH_GetLineType(table, loop) == eTQ_While ? loop : -1;
}

// Asks the host whether the value a refused increment ("v:=v+(step)") would give its counter
// lies outside the longint range: the loop then has no next value. False when the host cannot
// tell (its answer is no boolean, as under an abort).
bool NextValueOutOfLongintRange(PA_Unistring* increment) {
  const TQLong assign = UnicharsPosition(increment, 0, u":=");
  if (assign < 0) return false;
  const std::u16string next(increment->text + assign + 2,
                            static_cast<size_t>(UnistringLength(increment) - assign - 2));
  PA_Unistring question =
      NewUnistring((u"((" + next + u")>2147483647)|((" + next + u")<-2147483648)").c_str());
  if (question.text == nullptr) return false;  // the refusal is counted
  PA_VarBlock answer = PA_ExecuteFunction(&question);
  const bool answered = PA_GetLastError() == 0;
  DisposeUnistringIfAny(&question);
  const uint8_t kind = PA_GetVariableKind(answer);
  if (answered && kind == eVK_Boolean) return PA_GetBooleanVariable(answer) != 0;
  if (kind != eVK_Undefined) PA_ClearVariable(&answer);
  return false;
}

}  // namespace

TQLong ExecuteMethod(TQMethodArray table) {
  if (table == nullptr) return eTQ_OK;
  const TQLong count = METH_GetSizeOfArray(table);
  for (TQLong i = 0; i >= 0 && i < count;) {
    bool failed = false;
    i = ExecuteLine(table, i, &failed);
    if (failed) return eTQ_ConditionFailed;
  }
  return eTQ_OK;
}

TQLong ExecuteLine(TQMethodArray table, TQLong index, bool* conditionFailed) {
  if (index < 0 || index >= METH_GetSizeOfArray(table)) return index;
  PA_Unistring* code = METH_GetLineCode(table, index);
  if (!IsCondition(METH_GetLineType(table, index))) {
    PA_ExecuteMethod(code);
    // Host errors of statements are the host's matter, except a For loop's increment: its
    // counter keeps the value the condition accepted, and the loop would run for ever. When
    // the counter has no next value (the loop runs up to the largest longint, or down to the
    // smallest), the loop has run its last pass and ends; any other refusal stops the run as
    // a condition that gives no boolean does.
    if (PA_GetLastError() == 0) return METH_GetTrueLine(table, index);
    const TQLong loop = ForLoopOfIncrement(table, index);
    if (loop < 0) return METH_GetTrueLine(table, index);
    if (NextValueOutOfLongintRange(METH_GetLineCode(table, index)))
      return METH_GetFalseLine(table, loop);
    if (conditionFailed != nullptr) *conditionFailed = true;
    return METH_GetTrueLine(table, index);
  }
  PA_VarBlock result = PA_ExecuteFunction(code);
  const int16_t error = PA_GetLastError();
  const uint8_t kind = PA_GetVariableKind(result);
  if (error == 0 && kind == eVK_Boolean)
    return PA_GetBooleanVariable(result) ? METH_GetTrueLine(table, index)
                                         : METH_GetFalseLine(table, index);
  // A condition that gives no boolean never takes the true branch: it counts as false and the
  // caller stops the run.
  if (kind != eVK_Undefined) PA_ClearVariable(&result);
  if (conditionFailed != nullptr) *conditionFailed = true;
  return METH_GetFalseLine(table, index);
}

void DumpMethodLines(TQMethodArray table) {
  if (table == nullptr) return;
  const TQLong count = METH_GetSizeOfArray(table);
  const struct {
    const char* name;
    uint8_t kind;
    TQLong (*field)(TQMethodArray, TQLong);
  } dumps[] = {
      {TQ_MethodType, eVK_ArrayLongint, METH_GetLineType},
      {TQ_MethodLines, eVK_ArrayText, nullptr},
      {TQ_MethodTrue, eVK_ArrayLongint, METH_GetTrueLine},
      {TQ_MethodFalse, eVK_ArrayLongint, METH_GetFalseLine},
  };
  for (const auto& dump : dumps) {
    const std::string narrow(dump.name);
    const std::u16string name(narrow.begin(), narrow.end());
    PA_VarBlock array = PA_GetVariable(name.c_str());
    if (PA_GetVariableKind(array) != dump.kind) {
      if (PA_GetVariableKind(array) != eVK_Undefined) PA_ClearVariable(&array);
      continue;
    }
    const int32_t first = PA_GetArrayNbElements(array) + 1;
    const int32_t last = first - 1 + static_cast<int32_t>(count);
    PA_ResizeArray(&array, last);
    if (PA_GetArrayNbElements(array) != last) {  // the host did not give the lines' room
      TQNoteRefusedMemory();
      PA_ClearVariable(&array);
      continue;
    }
    for (TQLong i = 0; i < count; ++i) {
      const auto element = first + static_cast<int32_t>(i);
      if (dump.field != nullptr) {
        PA_SetLongintInArray(&array, element, static_cast<int32_t>(dump.field(table, i)));
      } else {
        PA_Unistring code = CopyUnistring(METH_GetLineCode(table, i));
        PA_SetStringInArray(&array, element, &code);  // the array takes the copy over
      }
    }
    (void)SetHostVariable(name.c_str(), &array, 0);  // a refused dump is released, not lost
  }
}
