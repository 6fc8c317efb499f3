#include "PA_DragAndDrop.h"

#include "HostCall.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {
constexpr int32_t kDragAndDropLong = 1024;

void DragAndDrop(int16_t a, int16_t b, int64_t flagParam, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  const int64_t copy = value;  // lives on this stack for the whole (synchronous) drag
  block.param1 = PointerParam(&copy);
  block.param2 = flagParam;
  block.param3 = a;
  block.param4 = b;
  block.longValue = kDragAndDropLong;
  CallHost(eHS_DragAndDrop, block, ErrorRule::Cleared);
}
}  // namespace

#ifdef TK_CALENDAR_COPY
void PA_DragAndDrop(int16_t a, int16_t b, int64_t value) { DragAndDrop(a, b, 0, value); }
#else
void PA_DragAndDrop(int16_t a, int16_t b, uint8_t flag, int64_t value) {
  DragAndDrop(a, b, flag ? 0 : -1, value);
}
#endif

PA_DragKind PA_GetDragAndDropKind(PA_DragInfoBlock record) {
  if (record.isVariable != 0) return eDK_Variable;
  if (record.field != 0) return eDK_Field;
  if (record.table != 0) return eDK_Table;
  return eDK_None;
}

void PA_GetDragAndDropTableField(PA_DragInfoBlock record, int16_t* table, int16_t* field) {
  if (table != nullptr) *table = record.table;
  if (field != nullptr) *field = record.field;
}

PA_VarBlock PA_GetDragAndDropVariable(PA_DragInfoBlock record, int32_t* index) {
  // Undefined until the host fills it: a drag the host cannot answer (no variable dragged, a
  // stale record) must not read as a variable of kind 0, an older text kind.
  PA_VarBlock variable = UndefinedVarBlock();
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = &record;
  block.handle = &variable;
  sErrorCode = 0;
  CallHost(eHS_GetDragAndDropVariable, block, ErrorRule::HostError);
  if (index != nullptr) *index = static_cast<int32_t>(block.param1);
  return variable;
}
