#include "PA_Dialogs.h"

#include "HostCall.h"
#include "PA_Text.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

constexpr int64_t kRealKind = 1;
constexpr int64_t kDateKind = 4;
constexpr int64_t kAreaHandlerCode = 6642;

// The common shape: the dialog in param1 and the name (when there is one) in text buffer 2.
struct DialCall {
  HostCallBlock block;
  DialCall(PA_DialogRef dialog, const char16_t* name) {
    ClearBlock(block);
    block.param1 = PointerParam(dialog);
    if (name != nullptr) PutText(block.text2, name);
  }
  HostCallBlock& Run(int32_t selector, ErrorRule rule = ErrorRule::Cleared) {
    CallHost(selector, block, rule);
    return block;
  }
};

// Up to the terminator (at most 255 units and a 0), as PA_CopyUnichars copies: the caller's buffer
// need only hold the text, not the block's whole 512-byte field.
void CopyTextOut(const char16_t (&buffer)[256], char16_t* output) {
  PA_CopyUnichars(buffer, output, static_cast<int32_t>(sizeof buffer));
}

int64_t ByteParam(uint8_t value) { return static_cast<int8_t>(value); }

void NameOnly(int32_t selector, PA_DialogRef dialog, const char16_t* name) {
  DialCall(dialog, name).Run(selector);
}

}  // namespace

// --- Life cycle --------------------------------------------------------------------------------

PA_DialogRef PA_NewDialog() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_NewDialog, block, ErrorRule::Cleared);
  return ParamPointer<void>(block.param1);
}

namespace {
int64_t OpenDialog(PA_DialogRef dialog, const char16_t* form, const char16_t* title, uint8_t flag,
                   const int64_t* value, int16_t shortValue, int16_t param3, uint8_t option2) {
  HostCallBlock block;
  ClearBlock(block);
  const int64_t cell = value != nullptr ? *value : 0;  // read by the host during the call
  block.param4 = PointerParam(dialog);
  block.param1 = 0;
  PutText(block.text1, form);
  PutText(block.text2, title);
  block.option1 = flag;
  block.option2 = option2;
  block.param2 = PointerParam(&cell);
  block.param3 = param3;
  block.shortValue = shortValue;
  block.longValue = FourCharCode("6565");
  CallHost(eHS_OpenDialog, block, ErrorRule::Cleared);
  return block.param1;
}

int16_t ModalDialog(PA_DialogRef dialog, char16_t* buffer, int64_t param2, int64_t param3) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(dialog);
  block.param2 = param2;
  block.param3 = param3;
  CallHost(eHS_ModalDialog, block, ErrorRule::Untouched);
  CopyTextOut(block.text2, buffer);
  if (block.option1 != 0) return 2;  // cancelled (wins over validated)
  if (block.option2 != 0) return 1;  // validated
  return 0;
}
}  // namespace

#ifdef TK_CALENDAR_COPY
int64_t PA_OpenDialog(PA_DialogRef dialog, const char16_t* form, const char16_t* title, uint8_t flag,
                      const int64_t* value, int16_t shortValue, int16_t param3) {
  return OpenDialog(dialog, form, title, flag, value, shortValue, param3, 1);
}
int16_t PA_ModalDialog(PA_DialogRef dialog, char16_t* buffer, int64_t param2) {
  return ModalDialog(dialog, buffer, param2, 0);
}
#else
int64_t PA_OpenDialog(PA_DialogRef dialog, const char16_t* form, const char16_t* title,
                      uint8_t flag) {
  return OpenDialog(dialog, form, title, flag, nullptr, 1, 5, 0);
}
int16_t PA_ModalDialog(PA_DialogRef dialog, char16_t* buffer) {
  return ModalDialog(dialog, buffer, 0, sBinaryFormat);
}
#endif

void PA_CloseDialog(PA_DialogRef dialog) { NameOnly(eHS_CloseDialog, dialog, nullptr); }
void PA_DialTKDisposeEmptyDialog(PA_DialogRef dialog) {
  NameOnly(eHS_DialDisposeEmptyDialog, dialog, nullptr);
}

// --- Variables and objects ---------------------------------------------------------------------

void PA_DialTKSetEnable(PA_DialogRef dialog, const char16_t* name, uint8_t enabled) {
  DialCall call(dialog, name);
  call.block.option1 = enabled;
  call.Run(eHS_DialSetEnable);
}

PA_VarBlock PA_DialTKGetVariable(PA_DialogRef dialog, const char16_t* name) {
  // Undefined until the host fills it: a call the host refuses (a closed dialog, a name the form
  // lacks) must not read as a variable of kind 0, an older text kind.
  PA_VarBlock variable = UndefinedVarBlock();
  DialCall call(dialog, name);
#ifdef TK_CALENDAR_COPY
  PutText(call.block.text1, name);
#endif
  call.block.handle = &variable;
  call.Run(eHS_DialGetVariable);
  return variable;
}

void PA_DialTKSetVariable(PA_DialogRef dialog, const char16_t* name, PA_VarBlock variable) {
  DialCall call(dialog, name);
  call.block.handle = &variable;
  call.Run(eHS_DialSetVariable);
}

int32_t PA_DialTKGetLong(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  call.block.longValue = 0;
  return call.Run(eHS_DialGetLong).longValue;
}

void PA_DialTKSetLong(PA_DialogRef dialog, const char16_t* name, int32_t value) {
  DialCall call(dialog, name);
  call.block.longValue = value;
  call.Run(eHS_DialSetLong);
}

double PA_DialTKGetReal(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  call.block.real = 0.0;
  return call.Run(eHS_DialGetReal).real;
}

void PA_DialTKSetReal(PA_DialogRef dialog, const char16_t* name, double value) {
  DialCall call(dialog, name);
  call.block.real = value;
  call.Run(eHS_DialSetReal);
}

void PA_DialTKGetString(PA_DialogRef dialog, const char16_t* name, char16_t* buffer) {
  DialCall call(dialog, name);
  call.block.string8[0] = 0;
  CopyTextOut(call.Run(eHS_DialGetString).text1, buffer);
}

void PA_DialTKSetString(PA_DialogRef dialog, const char16_t* name, const char16_t* text) {
  DialCall call(dialog, name);
  PutText(call.block.text1, text);
  call.Run(eHS_DialSetString);
}

void PA_DialTKSetPicture(PA_DialogRef dialog, const char16_t* name, HostPicture picture) {
  DialCall call(dialog, name);
  call.block.picture = picture;
  call.Run(eHS_DialSetPicture);
}

int64_t PA_DialTKSaveVariables(PA_DialogRef dialog) {
  DialCall call(dialog, nullptr);
  call.block.param2 = 0;
  return call.Run(eHS_DialSaveVariables).param2;
}

void PA_DialTKRestoreVariables(PA_DialogRef dialog, int64_t token) {
  DialCall call(dialog, nullptr);
  call.block.param2 = token;
  call.Run(eHS_DialRestoreVariables);
}

double PA_DialTKGetArrayReal(PA_DialogRef dialog, const char16_t* name, int32_t element) {
  DialCall call(dialog, name);
  call.block.param2 = element;
  return call.Run(eHS_DialGetArrayReal).real;
}

void PA_DialTKGetArrayString(PA_DialogRef dialog, const char16_t* name, char16_t* buffer,
                             int32_t element) {
  DialCall call(dialog, name);
  call.block.param2 = element;
  CopyTextOut(call.Run(eHS_DialGetArrayString).text1, buffer);
}

int32_t PA_DialTKGetArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t element) {
  DialCall call(dialog, name);
  call.block.param2 = element;
  return static_cast<int32_t>(call.Run(eHS_DialGetArrayLong).param3);
}

void PA_DialTKSetAreaHandler(PA_DialogRef dialog, const char16_t* name, int64_t userValue,
                             void* procedure) {
  DialCall call(dialog, name);
  call.block.param2 = kAreaHandlerCode;
  call.block.param3 = sBinaryFormat;
  call.block.handle = procedure;
  call.block.longValue = static_cast<int32_t>(userValue);
  call.Run(eHS_DialSetAreaHandler);
}

void PA_DialTKGetVariableRect(PA_DialogRef dialog, const char16_t* name, PA_AreaRect* rect) {
  DialCall call(dialog, name);
  call.block.param2 = PointerParam(rect);
  call.Run(eHS_DialGetVariableRect);
}

void PA_DialTKSetArrayTextFromResource(PA_DialogRef dialog, const char16_t* name, int16_t id) {
  DialCall call(dialog, name);
  call.block.param2 = FourCharCode("STR#");
  call.block.param3 = id;
  call.Run(eHS_DialSetArrayTextFromResource);
}

void PA_DialTKSetArrayTextFromTableList(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  call.block.param4 = sVirtualStructureMode;
  call.Run(eHS_DialSetArrayTextFromTableList);
}

void PA_DialTKSetArrayTextFromFieldList(PA_DialogRef dialog, const char16_t* name, int16_t table) {
  DialCall call(dialog, name);
  call.block.param2 = 0;
  call.block.table = table;
  call.block.param4 = sVirtualStructureMode;
  call.Run(eHS_DialSetArrayTextFromFieldList);
}

void PA_DialTKBeginUpdateVariables(PA_DialogRef dialog) {
  NameOnly(eHS_DialBeginUpdateVariables, dialog, nullptr);
}
void PA_DialTKEndUpdateVariables(PA_DialogRef dialog) {
  NameOnly(eHS_DialEndUpdateVariables, dialog, nullptr);
}
void PA_DialTKNewArrayString(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialNewArrayString, dialog, name);
}

void PA_DialTKSetArrayString(PA_DialogRef dialog, const char16_t* name, const char16_t* text,
                             int32_t element) {
  DialCall call(dialog, name);
  PutText(call.block.text1, text);
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayString);
}

namespace {
void SetDateFields(HostCallBlock& block, int16_t day, int16_t month, int16_t year) {
  block.day = day;
  block.month = month;
  block.year = year;
}
}  // namespace

void PA_DialTKSetDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                      int16_t year) {
  DialCall call(dialog, name);
  SetDateFields(call.block, day, month, year);
  call.Run(eHS_DialSetDate);
}

void PA_DialTKGetDate(PA_DialogRef dialog, const char16_t* name, int16_t* day, int16_t* month,
                      int16_t* year) {
  DialCall call(dialog, name);
  const HostCallBlock& answer = call.Run(eHS_DialGetDate);
  if (day != nullptr) *day = answer.day;
  if (month != nullptr) *month = answer.month;
  if (year != nullptr) *year = answer.year;
}

void PA_DialTKShowHideVariable(PA_DialogRef dialog, const char16_t* name, uint8_t visible) {
  DialCall call(dialog, name);
  call.block.param2 = ByteParam(visible);
  call.Run(eHS_DialShowHideVariable);
}

void PA_DialTKGotoPage(PA_DialogRef dialog, int16_t page) {
  DialCall call(dialog, nullptr);
  call.block.param2 = page;
  call.Run(eHS_DialGotoPage);
}

int16_t PA_DialTKGetCurrentPage(PA_DialogRef dialog) {
  DialCall call(dialog, nullptr);
  return static_cast<int16_t>(call.Run(eHS_DialGetCurrentPage).param2);
}

void PA_DialTKNewTableFieldHList(PA_DialogRef dialog, const char16_t* name, int16_t table,
                                 int16_t field, uint8_t a, uint8_t b, uint8_t c) {
  DialCall call(dialog, name);
  call.block.table = table;
  call.block.field = field;
  call.block.option1 = a;
  call.block.option2 = b;
  call.block.param3 = ByteParam(c);
  call.block.param2 = 0;
  call.block.param4 = sVirtualStructureMode;
  call.Run(eHS_DialNewTableFieldHList);
}

void PA_DialTKDisposeHList(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialDisposeHList, dialog, name);
}

void PA_DialTKGetDragInfo(PA_DialogRef dialog, char16_t* first, int16_t* a, int16_t* b, int64_t* c,
                          char16_t* second, int16_t* d, int16_t* e) {
  DialCall call(dialog, nullptr);
  const HostCallBlock& answer = call.Run(eHS_DialGetDragInfo);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&answer);
  CopyTextOut(answer.text2, first);
  if (a != nullptr) *a = LoadAt<int16_t>(bytes + offsetof(HostCallBlock, param2) + 2);
  if (b != nullptr) *b = LoadAt<int16_t>(bytes + offsetof(HostCallBlock, param2));
  CopyTextOut(answer.text1, second);
  if (c != nullptr) *c = answer.param3;
  if (d != nullptr) *d = LoadAt<int16_t>(bytes + offsetof(HostCallBlock, param4) + 2);
  if (e != nullptr) *e = LoadAt<int16_t>(bytes + offsetof(HostCallBlock, param4));
}

void PA_DialTKGetTableFieldHListCurrent(PA_DialogRef dialog, const char16_t* name, int16_t* table,
                                        int16_t* field) {
  DialCall call(dialog, name);
  call.block.param4 = sVirtualStructureMode;
  const HostCallBlock& answer = call.Run(eHS_DialGetTableFieldHListCurrent);
  if (table != nullptr) *table = answer.table;
  if (field != nullptr) *field = answer.field;
}

void PA_DialTKNewArrayLong(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialNewArrayLong, dialog, name);
}

void PA_DialTKSetArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t value,
                           int32_t element) {
  DialCall call(dialog, name);
  call.block.param3 = value;
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayLong);
}

void PA_DialTKSetArrayTextFromTTR(PA_DialogRef dialog, const char16_t* name,
                                  const PA_Unistring* text) {
  DialCall call(dialog, name);
  call.block.param2 = 0;
  if (text != nullptr) call.block.unistring = *text;
  call.Run(eHS_DialSetArrayTextFromTTR);
}

int32_t PA_DialTKGetArraySize(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  return static_cast<int32_t>(call.Run(eHS_DialGetArraySize).param2);
}

void PA_DialTKDeleteArrayElements(PA_DialogRef dialog, const char16_t* name, int32_t position,
                                  int32_t count) {
  DialCall call(dialog, name);
  call.block.param2 = position;
  call.block.param3 = count;
  call.Run(eHS_DialDeleteArrayElements);
}

void PA_DialTKRedrawExternalArea(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialRedrawExternalArea, dialog, name);
}
void PA_DialTKNewArrayPicture(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialNewArrayPicture, dialog, name);
}

void PA_DialTKSetArrayPicture(PA_DialogRef dialog, const char16_t* name, HostPicture picture,
                              int32_t element) {
  DialCall call(dialog, name);
  call.block.picture = picture;
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayPicture);
}

void PA_DialTKSetArrayPictureFromResources(PA_DialogRef dialog, const char16_t* name,
                                           int64_t value, int32_t element) {
  DialCall call(dialog, name);
  call.block.handle = ParamPointer<void>(value);
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayPictureFromResources);
}

void PA_DialTKSetEnterable(PA_DialogRef dialog, const char16_t* name, uint8_t enterable) {
  DialCall call(dialog, name);
  call.block.option1 = enterable;
  call.Run(eHS_DialSetEnterable, ErrorRule::Untouched);
}

namespace {
void SetLimit(int32_t selector, PA_DialogRef dialog, const char16_t* name, double value) {
  DialCall call(dialog, name);
  call.block.param2 = kRealKind;
  call.block.real = value;
  call.Run(selector);
}
void SetDateLimit(int32_t selector, PA_DialogRef dialog, const char16_t* name, int16_t day,
                  int16_t month, int16_t year) {
  DialCall call(dialog, name);
  call.block.param2 = kDateKind;
  SetDateFields(call.block, day, month, year);
  call.Run(selector);
}
}  // namespace

void PA_DialTKSetMin(PA_DialogRef dialog, const char16_t* name, double value) {
  SetLimit(eHS_DialSetMin, dialog, name, value);
}
void PA_DialTKSetMinDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                         int16_t year) {
  SetDateLimit(eHS_DialSetMin, dialog, name, day, month, year);
}
void PA_DialTKSetMax(PA_DialogRef dialog, const char16_t* name, double value) {
  SetLimit(eHS_DialSetMax, dialog, name, value);
}
void PA_DialTKSetMaxDate(PA_DialogRef dialog, const char16_t* name, int16_t day, int16_t month,
                         int16_t year) {
  SetDateLimit(eHS_DialSetMax, dialog, name, day, month, year);
}

void PA_DialTKSetUserData(PA_DialogRef dialog, int64_t value) {
  DialCall call(dialog, nullptr);
  call.block.param2 = value;
  call.Run(eHS_DialSetUserData);
}

int64_t PA_DialTKGetUserData(PA_DialogRef dialog) {
  DialCall call(dialog, nullptr);
  return call.Run(eHS_DialGetUserData).param2;
}

void PA_DialTKSet3StatesCheckBox(PA_DialogRef dialog, const char16_t* name, uint8_t value) {
  DialCall call(dialog, name);
  call.block.param2 = ByteParam(value);
  call.Run(eHS_DialSet3StatesCheckBox);
}

PA_DialogRef PA_DialTKDialTKFromWindow(void* window) {
  HostCallBlock block;
  ClearBlock(block);
  block.param2 = PointerParam(window);
  CallHost(eHS_DialFromWindow, block, ErrorRule::Cleared);
  return ParamPointer<void>(block.param1);
}

void* PA_DialTKWindowFromDialTK(PA_DialogRef dialog) {
  DialCall call(dialog, nullptr);
  return ParamPointer<void>(call.Run(eHS_DialWindowFromDial).param2);
}

void PA_DialTKSetTableFieldHListCurrent(PA_DialogRef dialog, const char16_t* name, int16_t table,
                                        int16_t field) {
  DialCall call(dialog, name);
  call.block.table = table;
  call.block.field = field;
  call.block.param4 = sVirtualStructureMode;
  call.Run(eHS_DialSetTableFieldHListCurrent);
}

PA_Unistring PA_DialTKGetText(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  call.block.string8[0] = 0;
  return call.Run(eHS_DialGetText).unistring;
}

void PA_DialTKSetText(PA_DialogRef dialog, const char16_t* name, const PA_Unistring* text) {
  DialCall call(dialog, name);
  if (text != nullptr) call.block.unistring = *text;
  call.Run(eHS_DialSetText);
}

void PA_DialTKNewArrayReal(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialNewArrayReal, dialog, name);
}

void PA_DialTKSetArrayReal(PA_DialogRef dialog, const char16_t* name, double value,
                           int32_t element) {
  DialCall call(dialog, name);
  call.block.real = value;
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayReal);
}

void PA_DialTKSetEntryFilter(PA_DialogRef dialog, const char16_t* name, const char16_t* filter) {
  DialCall call(dialog, name);
  PutText(call.block.text1, filter);
  call.Run(eHS_DialSetEntryFilter);
}

void PA_DialTKSetDisplayFormat(PA_DialogRef dialog, const char16_t* name, const char16_t* format) {
  DialCall call(dialog, name);
  PutText(call.block.text1, format);
  call.Run(eHS_DialSetDisplayFormat);
}

void PA_DialTKNewArrayText(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialNewArrayText, dialog, name);
}

void PA_DialTKSetArrayText(PA_DialogRef dialog, const char16_t* name, const PA_Unistring* text,
                           int32_t element) {
  DialCall call(dialog, name);
  if (text != nullptr) call.block.unistring = *text;
  call.block.param2 = element;
  call.Run(eHS_DialSetArrayText);
}

PA_Unistring PA_DialTKGetArrayText(PA_DialogRef dialog, const char16_t* name, int32_t element) {
  DialCall call(dialog, name);
  call.block.param2 = element;
  return call.Run(eHS_DialGetArrayText).unistring;
}

void PA_DialTKShowHideObject(PA_DialogRef dialog, const char16_t* name, uint8_t visible) {
  DialCall call(dialog, name);
  call.block.param2 = ByteParam(visible);
  call.Run(eHS_DialShowHideObject);
}

void PA_DialTKSetTime(PA_DialogRef dialog, const char16_t* name, int32_t time) {
  DialCall call(dialog, name);
  call.block.longValue = time;
  call.Run(eHS_DialSetTime);
}

int32_t PA_DialTKGetTime(PA_DialogRef dialog, const char16_t* name) {
  DialCall call(dialog, name);
  return call.Run(eHS_DialGetTime).longValue;
}

void PA_DialTKSetObjectTitle(PA_DialogRef dialog, const char16_t* name, const char16_t* title) {
  DialCall call(dialog, name);
  PutText(call.block.text1, title);
#ifdef TK_CALENDAR_COPY
  call.block.option1 = 1;
#else
  call.block.option1 = 0;
#endif
  call.Run(eHS_DialSetObjectTitle);
}

void PA_DialTKUpdateObjectTitle(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialUpdateObjectTitle, dialog, name);
}

void PA_DialTKSetVariableRect(PA_DialogRef dialog, const char16_t* name, PA_AreaRect rect) {
  DialCall call(dialog, name);
  PA_AreaRect copy = rect;
  call.block.param2 = PointerParam(&copy);
  call.Run(eHS_DialSetVariableRect);
}

void PA_DialTKAllowXResize(PA_DialogRef dialog, uint8_t allow) {
  DialCall call(dialog, nullptr);
  call.block.param2 = ByteParam(allow);
  call.Run(eHS_DialAllowXResize);
}

void PA_DialTKAllowYResize(PA_DialogRef dialog, uint8_t allow) {
  DialCall call(dialog, nullptr);
  call.block.param2 = ByteParam(allow);
  call.Run(eHS_DialAllowYResize);
}

void PA_DialTKGetWindowMinMaxInfo(PA_DialogRef dialog, int32_t* a, int32_t* b, int32_t* c,
                                  int32_t* d) {
  DialCall call(dialog, nullptr);
  const HostCallBlock& answer = call.Run(eHS_DialGetWindowMinMaxInfo);
  if (a != nullptr) *a = static_cast<int32_t>(answer.param1);
  if (b != nullptr) *b = static_cast<int32_t>(answer.param2);
  if (c != nullptr) *c = static_cast<int32_t>(answer.param3);
  if (d != nullptr) *d = static_cast<int32_t>(answer.param4);
}

void PA_DialTKSetWindowSize(PA_DialogRef dialog, int32_t width, int32_t height) {
  DialCall call(dialog, nullptr);
  call.block.param2 = width;
  call.block.param3 = height;
  call.Run(eHS_DialSetWindowSize);
}

int32_t PA_DialTKFindArrayLong(PA_DialogRef dialog, const char16_t* name, int32_t value,
                               int32_t start) {
  DialCall call(dialog, name);
  call.block.longValue = value;
  call.block.param2 = start;
  return static_cast<int32_t>(call.Run(eHS_DialFindArrayLong).param2);
}

int32_t PA_DialTKFindArrayReal(PA_DialogRef dialog, const char16_t* name, double value,
                               int32_t start) {
  DialCall call(dialog, name);
  call.block.real = value;
  call.block.param2 = start;
  return static_cast<int32_t>(call.Run(eHS_DialFindArrayReal).param2);
}

void PA_DialTKGetLastObject(PA_DialogRef dialog, char16_t* buffer) {
  DialCall call(dialog, nullptr);
  CopyTextOut(call.Run(eHS_DialGetLastObject).text1, buffer);
}

void PA_DialTKGotoVariable(PA_DialogRef dialog, const char16_t* name) {
  NameOnly(eHS_DialGotoVariable, dialog, name);
}

void PA_DialTKCancelValidate(PA_DialogRef dialog, uint8_t validate) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = dialog;
  block.param2 = ByteParam(validate);
  CallHost(eHS_DialCancelValidate, block, ErrorRule::Cleared);
}

void PA_DialTKHighlightText(PA_DialogRef dialog, const char16_t* name, int16_t start, int16_t end) {
  DialCall call(dialog, name);
  call.block.param2 = start;
  call.block.param3 = end;
  CallHost(eHS_DialGotoVariable, call.block, ErrorRule::Untouched);
  CallHost(eHS_DialHighlightText, call.block, ErrorRule::Untouched);
  sErrorCode = 0;
}
