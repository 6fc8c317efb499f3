#include "PA_Windows.h"

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"

using namespace tkpa;

namespace {

// One call with the window in the handle field.
HostCallBlock WindowCall(int32_t selector, PA_WindowRef window, ErrorRule rule,
                         uint8_t option1 = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = window;
  block.option1 = option1;
  CallHost(selector, block, rule);
  return block;
}

HostCallBlock PlainCall(int32_t selector, ErrorRule rule = ErrorRule::Cleared) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(selector, block, rule);
  return block;
}

void CallWithParam1(int32_t selector, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = value;
  CallHost(selector, block, ErrorRule::Cleared);
}

// Two int16 packed into one int32 (the low half sign-extended, so a negative one borrows from
// the high half), then widened to 8 bytes. The sum wraps as 32-bit arithmetic does: computed
// unsigned, since at the int16 limits it leaves the int32 range.
int64_t PackPair(int16_t high, int16_t low) {
  const uint32_t sum = static_cast<uint32_t>(static_cast<int32_t>(high)) * 65536u +
                       static_cast<uint32_t>(static_cast<int32_t>(low));
  return static_cast<int64_t>(static_cast<int32_t>(sum));
}

// Up to the terminator (at most 255 units and a 0), as PA_CopyUnichars copies: the caller's buffer
// need only hold the text, not the block's whole 512-byte field.
void CopyTextOut(const char16_t (&buffer)[256], char16_t* output) {
  PA_CopyUnichars(buffer, output, static_cast<int32_t>(sizeof buffer));
}

}  // namespace

// --- Windows -----------------------------------------------------------------------------------

void PA_SetPluginWindowTitle(PA_WindowRef window, const char16_t* title) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, title);
  block.handle = window;
  CallHost(eHS_SetPluginWindowTitle, block, ErrorRule::HostError);
}

PA_WindowRef PA_OpenPluginWindow(const char16_t* first, const char16_t* second, PA_AreaRect rect) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text2, first);
  PutText(block.text1, second);
  block.param1 = PackPair(rect.top, rect.left);
  block.param2 = PackPair(rect.bottom, rect.right);
  block.handle = nullptr;
  CallHost(eHS_OpenPluginWindow, block, ErrorRule::Cleared);
  return block.handle;
}

void PA_ClosePluginWindow(PA_WindowRef window) {
  WindowCall(eHS_ClosePluginWindow, window, ErrorRule::Cleared);
}

int64_t PA_GetHWND(PA_WindowRef window) {
  return PointerParam(WindowCall(eHS_GetUpdateHDC, window, ErrorRule::HostError).handle);
}

PA_WindowRef PA_GetWindowPtr(PA_WindowRef window) { return window; }

PA_WindowRef PA_NewWindow(PA_AreaRect rect, int32_t first, int16_t second, const char16_t* title,
                          uint8_t third) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = first;
  CallHost(eHS_NewWindowPrepare, block, ErrorRule::Untouched);
  PA_AreaRect copy = rect;  // the host reads it during the next call
  block.param1 = PointerParam(&copy);
  PutText(block.text1, title);
  block.param2 = second;
  block.param3 = third;
  block.param4 = 0;
  CallHost(eHS_NewWindow, block, ErrorRule::Cleared);
  return block.handle;
}

void PA_CloseWindow(PA_WindowRef window) { WindowCall(eHS_CloseWindow, window, ErrorRule::Cleared); }

void PA_SetWindowFocusable(PA_WindowRef window, uint8_t focusable) {
  WindowCall(eHS_SetWindowFocusable, window, ErrorRule::Cleared, focusable);
}

bool PA_IsWindowFocusable(PA_WindowRef window) {
  return WindowCall(eHS_IsWindowFocusable, window, ErrorRule::HostError).option1 != 0;
}

PA_WindowRef PA_GetWindowFocused() {
  return WindowCall(eHS_WindowFocused, nullptr, ErrorRule::Cleared).handle;
}

bool PA_IsWindowFocused(PA_WindowRef window) {
  return WindowCall(eHS_WindowFocused, window, ErrorRule::HostError).option1 != 0;
}

void PA_SetWindowFocused(PA_WindowRef window) {
  WindowCall(eHS_SetWindowFocused, window, ErrorRule::Cleared);
}

void PA_SetPluginAreaClipMode(PA_WindowRef window, uint8_t mode) {
  WindowCall(eHS_SetPluginAreaClipMode, window, ErrorRule::HostError, mode);
}

// --- User interface ----------------------------------------------------------------------------

void PA_UpdateVariables() { PlainCall(eHS_UpdateVariables); }

int16_t PA_GetCurrentPage() {
  return static_cast<int16_t>(PlainCall(eHS_GetCurrentPage, ErrorRule::HostError).param1);
}

void* PA_GetCurrentTEHandle() { return PlainCall(eHS_GetCurrentTEHandle).handle; }

void PA_CreateTip(const PA_Unistring* text, uint8_t a, int16_t b, int16_t c, PA_AreaRect rect) {
  HostCallBlock block;
  ClearBlock(block);
  if (text != nullptr) block.unistring = *text;
  PA_AreaRect copy = rect;
  block.param1 = PointerParam(&copy);
  block.param2 = static_cast<int8_t>(a);
  block.param3 = b;
  block.param4 = c;
  CallHost(eHS_CreateTip, block, ErrorRule::Cleared);
}

void PA_GotoArea(const char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  if (block.text1[0] == u'<' && block.text1[1] == u'>') {
    // An interprocess name loses its "<>": a 256-byte bounded shift, so at most 127 units stay.
    char16_t rest[128];
    PA_CopyUnichars(block.text1 + 2, rest, static_cast<int32_t>(sizeof rest));
    std::memset(block.text1, 0, sizeof block.text1);
    std::memcpy(block.text1, rest, (PA_GetUnicharsLength(rest) + 1) * sizeof(char16_t));
    block.param1 = 1;
  }
  CallHost(eHS_GotoArea, block, ErrorRule::Cleared);
}

void PA_UpdateEditMenu(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5,
                       uint8_t b6) {
  const uint8_t bytes[7] = {b0, b1, b2, b3, b4, b5, b6};
  int64_t bits = 0;
  for (int i = 0; i < 7; ++i)
    if (bytes[i] != 0) bits |= int64_t{1} << i;
  CallWithParam1(eHS_UpdateEditMenu, bits);
}

// --- Web server --------------------------------------------------------------------------------

void PA_StartWebServer() { PlainCall(eHS_StartWebServer); }
void PA_StopWebServer() { PlainCall(eHS_StopWebServer); }

void PA_GetWebServerInfo(int32_t* first, int32_t* second) {
  const HostCallBlock block = PlainCall(eHS_GetWebServerInfo);
  if (first != nullptr) *first = static_cast<int32_t>(block.param2);
  if (second != nullptr) *second = static_cast<int32_t>(block.param1);
}

void PA_SetWebTCPport(int32_t port) { CallWithParam1(eHS_SetWebTCPport, port); }

void PA_GetWebContext(int32_t* first, int32_t* second, char16_t* buffer) {
  const HostCallBlock block = PlainCall(eHS_GetWebContext);
  if (first != nullptr) *first = static_cast<int32_t>(block.param1);
  if (second != nullptr) *second = static_cast<int32_t>(block.param2);
  CopyTextOut(block.text1, buffer);
}

int32_t PA_GetWebTimeOut() {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = -1;
  block.param2 = 0;
  CallHost(eHS_WebTimeOut, block, ErrorRule::Cleared);
  return static_cast<int32_t>(block.param2);
}

void PA_SetWebTimeOut(int32_t timeOut) { CallWithParam1(eHS_WebTimeOut, timeOut); }

void PA_OpenURL(const PA_Unistring* url) {
  HostCallBlock block;
  ClearBlock(block);
  if (url != nullptr) block.unistring = *url;
  CallHost(eHS_OpenURL, block, ErrorRule::Cleared);
}

// --- Speller hooks -----------------------------------------------------------------------------

void PA_InstallWordelSpeller(void* procedure) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = procedure;
  block.param1 = sBinaryFormat;
  CallHost(eHS_InstallWordelSpeller, block, ErrorRule::Cleared);
}

void* PA_GetWordelSpellerProcPtr() {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = sBinaryFormat;
  CallHost(eHS_GetWordelSpellerProcPtr, block, ErrorRule::Cleared);
  return block.handle;
}

// --- Editors and standard dialogs --------------------------------------------------------------

void PA_AboutDialog() { PlainCall(eHS_AboutDialog, ErrorRule::Untouched); }

bool PA_FormulaEditor(int16_t table, PA_Unistring* formula) {
  HostCallBlock block;
  ClearBlock(block);
  if (formula != nullptr) block.unistring = *formula;
  block.param1 = 0;
  block.table = table;
  CallHost(eHS_FormulaEditor, block, ErrorRule::Cleared);
  if (block.param1 == 0) return false;
  if (formula != nullptr) *formula = block.unistring;
  return true;
}

namespace {
void Alert(const char16_t* message, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, message);
  block.param1 = value;
  CallHost(eHS_Alert, block, ErrorRule::Cleared);
}

bool Confirm(const char16_t* message, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  // Cut to 127 units: a copy bounded to 256 bytes.
  PA_CopyUnichars(message, block.text1, 256);
  block.param1 = value;
  CallHost(eHS_Confirm, block, ErrorRule::Cleared);
  return static_cast<uint8_t>(block.param2) != 0;
}
}  // namespace

#ifdef TK_CALENDAR_COPY
void PA_Alert(const char16_t* message) { Alert(message, 0); }
bool PA_Confirm(const char16_t* message) { return Confirm(message, 0); }
#else
void PA_Alert(const char16_t* message, int64_t value) { Alert(message, value); }
bool PA_Confirm(const char16_t* message, int64_t value) { return Confirm(message, value); }
#endif

void PA_CharAlert(const char* message, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  size_t i = 0;
  // Each byte becomes one unit by sign extension (bytes from 0x80 give 0xFF80 to 0xFFFF).
  if (message != nullptr)
    for (; i < 255 && message[i] != 0; ++i)
      block.text1[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(message[i])));
  block.text1[i] = 0;
  block.param1 = value;
  CallHost(eHS_Alert, block, ErrorRule::Cleared);
}

namespace {
// A handle holding a copy of the caller's picture; false with the copy's error in the error word
// when none can be made (no memory, a negative size). A call made without it would work on no
// picture at all: an editor opened empty, whose answer would replace the caller's picture, or a
// conversion of nothing. A null buffer is no picture, which the host is asked about as given.
bool CopyPicture(const void* buffer, int32_t size, HostHandle* picture) {
  int16_t error = 0;
  *picture = CopyToNewHandle(buffer, size, &error);
  if (error != 0) sErrorCode = error;
  return error == 0;
}
}  // namespace

int64_t PA_PictureEditor(const char16_t* title, const void* buffer, int32_t size) {
  HostHandle picture = nullptr;
  if (!CopyPicture(buffer, size, &picture)) return 0;
  HostCallBlock block;
  ClearBlock(block);
  // The handle goes to the host, which keeps it.
  block.handle = picture;
  block.param1 = 0;
  PutText(block.text1, title);
  block.param4 = FourCharCode("PICT");
  CallHost(eHS_PictureEditor, block, ErrorRule::Cleared);
  return block.param1;
}

bool PA_Request(void* a, void* b, void* c, void* d) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(a);
  block.param2 = PointerParam(b);
  block.param3 = PointerParam(c);
  block.param4 = PointerParam(d);
  CallHost(eHS_Request, block, ErrorRule::Cleared);
  return block.option1 != 0;
}

void PA_MethodEditor(const char16_t* name, int32_t line) {
  HostCallBlock block;
  ClearBlock(block);
  block.option1 = 1;
  block.param1 = 0;
  PutText(block.text1, name);
  block.param2 = line;
  CallHost(eHS_MethodEditor, block, ErrorRule::HostError);
}

// --- Picture conversion ------------------------------------------------------------------------

namespace {
int64_t ConvertPicture(const void* buffer, int32_t size, int32_t request, bool withFormat,
                       int32_t format) {
  HostHandle picture = nullptr;
  if (!CopyPicture(buffer, size, &picture)) return 0;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = picture;
  block.param1 = 0;
  block.param2 = request;
  if (withFormat) block.param3 = format;
  CallHost(eHS_ConvertPicture, block, ErrorRule::Cleared);
  // The source handle is ours again after the call; the error word ends as the free leaves it.
  if (block.handle != nullptr) PA_DisposeHandle(static_cast<HostHandle>(block.handle));
  return block.param1;
}
}  // namespace

int64_t PA_ConvertPicture(const void* buffer, int32_t size, int32_t format) {
  return ConvertPicture(buffer, size, FourCharCode("QTIM"), true, format);
}
int64_t PA_PictureToGIF(const void* buffer, int32_t size) {
  return ConvertPicture(buffer, size, FourCharCode("GIF "), false, 0);
}
int64_t PA_PictureToEMF(const void* buffer, int32_t size) {
  return ConvertPicture(buffer, size, FourCharCode("EMF "), false, 0);
}
