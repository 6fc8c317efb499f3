// Drag and drop through the older interface: the 78-byte drag record, the dragged variable by
// name, and the drag the host runs (-180).
#include <algorithm>
#include <cstring>

#include "LegacyAreaRecords.h"
#include "LegacyAreas.h"
#include "LegacyHostCall.h"
#include "LegacyVariables.h"

using tkpa::ParamPointer;
using xcapi::Bound;

namespace {

constexpr size_t kInterprocessFlagAt = 41;
constexpr size_t kVariableNameAt = 42;
constexpr size_t kVariableNameSize = 32;  // a length byte and up to 31 characters

}  // namespace

PA_DragInfoBlock PA_GetDragAndDropInfo(PluginBlock* block) {
  PA_DragInfoBlock info;
  std::memset(&info, 0, sizeof info);
  const PA_AreaEventBlock* record = Bound(block, {eLA_AllowDrop, eLA_Drop});
  const void* source = record != nullptr ? ParamPointer<const void>(record->value) : nullptr;
  if (source != nullptr) std::memcpy(&info, source, kLegacyDragRecordSize);
  return info;
}

void PA_AllowDrop(PluginBlock* block, uint8_t allow) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_AllowDrop})) record->reply = allow ? 20299 : 20047;
}

void PA_CustomizeDragOver(PluginBlock* block) {
  if (PA_AreaEventBlock* record = Bound(block, {eLA_DragOver})) record->reply = 1;
}

void PA_GetDragPositions(PluginBlock* block, int64_t* value, int16_t* first, int16_t* second) {
  const PA_AreaEventBlock* record = Bound(block, {eLA_DragOver, eLA_BeginDrag});
  int64_t dragged = 0;
  if (record != nullptr && record->eventCode == eLA_DragOver) {
    if (const auto* drag = ParamPointer<const PA_DragInfoBlock>(record->value)) dragged = drag->value;
  }
  if (value != nullptr) *value = dragged;
  if (first != nullptr) *first = record != nullptr ? record->horizontal : 0;
  if (second != nullptr) *second = record != nullptr ? record->vertical : 0;
}

int16_t PA_GetDragAndDropKind(const PA_DragInfoBlock& record) {
  if (record.isVariable != 0) return 0;
  if (record.field != 0) return 2;
  return record.table != 0 ? 1 : -1;
}

void PA_GetDragAndDropTableField(const PA_DragInfoBlock& record, int16_t* table, int16_t* field) {
  if (table != nullptr) *table = record.table;
  if (field != nullptr) *field = record.field;
}

PA_VarBlock PA_GetDragAndDropVariable(const PA_DragInfoBlock& record) {
  PA_VarBlock result;
  std::memset(&result, 0, sizeof result);
  result.kind = eLK_Undefined;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  const size_t length = std::min<size_t>(bytes[kVariableNameAt], kVariableNameSize - 1);
  block.string8[0] = static_cast<uint8_t>(length);
  std::memcpy(block.string8 + 1, bytes + kVariableNameAt + 1, length);
  block.handle = &result;
  const bool interprocess = bytes[kInterprocessFlagAt] != 0;
  xcapi::CallHost(interprocess ? eLS_GetInterprocessVariable : eLS_GetVariable, block,
                  xcapi::ErrorRule::HostError);
  return result;
}

void PA_DragAndDrop(int16_t a, int16_t b, uint8_t flag, int64_t value) {
  int64_t copy = value;
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = tkpa::PointerParam(&copy);
  block.param2 = flag ? 0 : -1;
  block.param3 = a;
  block.param4 = b;
  block.longValue = 1024;
  xcapi::CallHost(eLS_DragAndDrop, block, xcapi::ErrorRule::Cleared);
}

int64_t PA_GetUpdateHDC() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_GetUpdateHDC, block, xcapi::ErrorRule::HostError);
  return block.param1;
}
