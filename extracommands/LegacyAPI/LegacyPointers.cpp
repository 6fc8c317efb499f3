#include "LegacyPointers.h"

#include <algorithm>
#include <cstring>

#include "LayerErrors.h"
#include "LegacyHostCall.h"
#include "LegacyVariables.h"

namespace {

PA_VarBlock Undefined() {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eLK_Undefined;
  return record;
}

// The variable's name from the pointer (at most 31 characters) into the block's string field;
// answers whether it names an interprocess variable.
bool PutVariableName(const PA_PointerBlock& pointer, LegacyCallBlock& block) {
  const uint8_t* name = pointer.target.variable.identification;
  const size_t length = std::min<size_t>(name[0], sizeof pointer.target.variable.identification - 1);
  block.string8[0] = static_cast<uint8_t>(length);
  std::memcpy(block.string8 + 1, name + 1, length);
  return pointer.scope == kPointerScopeInterprocess;
}

// The request about a variable pointer, or eLE_NullPointerValue and false for another pointer.
bool VariableRequest(const PA_PointerBlock* pointer, int16_t processSelector,
                     int16_t interprocessSelector, LegacyCallBlock& block) {
  if (!tkpa::LayerCheck(PA_GetPointerKind(pointer) == 0, eLE_NullPointerValue)) return false;
  const bool interprocess = PutVariableName(*pointer, block);
  xcapi::CallHost(interprocess ? interprocessSelector : processSelector, block,
                  xcapi::ErrorRule::HostError);
  return true;
}

}  // namespace

int32_t PA_GetPointerKind(const PA_PointerBlock* pointer) {
  if (pointer == nullptr) return -1;
  if (pointer->pointerKind == kPointerToVariable) return 0;
  return pointer->target.tableField.field != 0 ? 2 : 1;
}

void PA_GetPointerTableField(const PA_PointerBlock* pointer, int16_t* table, int16_t* field) {
  const bool tableOrField = PA_GetPointerKind(pointer) > 0;
  if (table != nullptr) *table = tableOrField ? pointer->target.tableField.table : 0;
  if (field != nullptr) *field = tableOrField ? pointer->target.tableField.field : 0;
}

void PA_CopyPointerRecord(const PA_PointerBlock* source, PA_PointerBlock* destination) {
  if (source != nullptr && destination != nullptr) std::memmove(destination, source, sizeof *source);
}

PA_VarBlock PA_GetPointedVariable(const PA_PointerBlock* pointer) {
  PA_VarBlock result = Undefined();
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &result;
  VariableRequest(pointer, eLS_GetVariable, eLS_GetInterprocessVariable, block);
  return result;
}

void PA_SetPointedVariable(const PA_PointerBlock* pointer, PA_VarBlock value) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &value;
  VariableRequest(pointer, eLS_SetVariable, eLS_SetInterprocessVariable, block);
}

PA_VarBlock PA_GetPointerValue(const PA_PointerBlock* pointer) {
  PA_VarBlock result = Undefined();
  sErrorCode = 0;
  if (pointer == nullptr) return result;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &result;
  block.param1 = tkpa::PointerParam(pointer);
  xcapi::CallHost(eLS_GetPointerValue, block, xcapi::ErrorRule::HostError);
  return result;
}

void PA_SetPointerValue(const PA_PointerBlock* pointer, PA_VarBlock value) {
  if (!tkpa::LayerCheck(pointer != nullptr, eLE_NullPointerValue)) return;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &value;
  block.param1 = tkpa::PointerParam(pointer);
  xcapi::CallHost(eLS_SetPointerValue, block, xcapi::ErrorRule::HostError);
}

uint8_t PA_GetPointerValueKind(const PA_PointerBlock* pointer) {
  PA_VarBlock value = PA_GetPointerValue(pointer);
  const uint8_t kind = value.kind;
  if (pointer != nullptr && kind != eLK_Undefined) {
    const int16_t error = sErrorCode;
    PA_ClearVariable(&value);
    sErrorCode = error;
  }
  return kind;
}
