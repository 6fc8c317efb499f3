#include "PA_Variables.h"

#include <cstring>

#include "HostCall.h"

using namespace tkpa;

uint8_t UnifyVarKind(uint8_t kind) {
  switch (kind) {
    case eVK_OlderText0:
    case eVK_OlderText2:
    case eVK_OlderText24:
      return eVK_Text;
    case eVK_OlderTextArray18:
    case eVK_OlderTextArray21:
      return eVK_ArrayText;
    default:
      return kind;
  }
}

int32_t VarValueBytes(uint8_t kind) {
  switch (kind) {
    case eVK_Real:
      return 8;
    case eVK_TableFieldReference:
      return 4;  // field and table; the zero word after them is not copied
    case eVK_Date:
      return 6;
    case eVK_Boolean:
      return 1;
    case eVK_Longint:
    case eVK_Time:
      return 4;
    case eVK_Picture:
    case eVK_Pointer:
      return 8;
    case eVK_ArrayOfArrays:
    case eVK_ArrayReal:
    case eVK_ArrayInteger:
    case eVK_ArrayLongint:
    case eVK_ArrayDate:
    case eVK_ArrayPicture:
    case eVK_ArrayPointer:
    case eVK_ArrayBoolean:
    case eVK_ArrayBlob:
    case eVK_ArrayTime:
    case eVK_ArrayText:
      return 14;  // count, element handle, current element
    case eVK_Blob:
      return 12;  // size, handle
    case eVK_Text:
      return static_cast<int32_t>(sizeof(PA_Unistring));
    default:
      return 0;
  }
}

PA_VarBlock UndefinedVarBlock() {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eVK_Undefined;
  return record;
}

void PA_ClearVariable(PA_VarBlock* record) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = record;
  CallHost(eHS_ClearVariable, block, ErrorRule::Cleared);
}
