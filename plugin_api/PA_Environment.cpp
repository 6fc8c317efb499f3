/*
 * Answers questions about the host application and changes a few of its settings, each through a
 * synchronous host call on a parameter block built for that call. A function clears the block,
 * puts its inputs into the numbered parameters, calls the host with a selector and an error rule,
 * then reads the answer from the same block. Small helpers cover the recurring shapes: flag bits,
 * file names, paths and setters with one value. Nothing is cached here, so two queries in a row
 * are two host calls and may see different states.
 */
#include "PA_Environment.h"

#include "HostCall.h"
#include "PA_Text.h"

using namespace tkpa;

namespace {

// Flag bits of the "FAST" answer.
enum EnvironmentBit {
  // These are bit positions, not masks: Bit shifts by them, so eEB_Server = 25 tests the value
  // 0x02000000.
  eEB_CompiledTrue = 23,
  eEB_WebProcess = 24,
  eEB_Server = 25,
  eEB_Client = 26,
  eEB_CompiledFalse = 27,
  eEB_Messages = 28,
  eEB_DatabaseLocked = 30,  // in the handle field
};

// param3 carries the request on the way in, and the whole block is returned so that a caller can
// take several answers from a single call.
HostCallBlock AskFast() {
  HostCallBlock block;
  ClearBlock(block);
  block.param3 = FourCharCode("FAST");
  CallHost(eHS_Environment, block, ErrorRule::Cleared);
  return block;
}

// The cast to unsigned makes the shift fill with zeros even when the word is negative. For the
// word 0x04000000, bit 26 gives 1 and bit 25 gives 0. The position must stay within 0 to 63.
bool Bit(int64_t word, int bit) { return ((static_cast<uint64_t>(word) >> bit) & 1u) != 0; }

bool FlagBit(int bit) { return Bit(AskFast().param1, bit); }

// The text up to its terminator (at most 255 units and a 0), as every text output of the layer
// is copied: nothing after the 0 is written, so a buffer sized for the text is enough.
void CopyText(const char16_t (&buffer)[256], char16_t* output) {
  // The size is in bytes: 256 units of 2 bytes give 512. It is right only because the parameter is
  // a reference to an array; declared as a plain pointer, sizeof would yield the size of a
  // pointer.
  PA_CopyUnichars(buffer, output, static_cast<int32_t>(sizeof buffer));
}

// Same selector as AskFast, but leaving param3 without a request code makes the host answer the
// names: structure in text1, data file in text2.
HostCallBlock AskNames() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_Environment, block, ErrorRule::Cleared);
  return block;
}

// The rule is a parameter because the path queries differ in it: the preferences path must leave
// sErrorCode alone, the other two clear it.
PA_Unistring AskPath(int32_t selector, ErrorRule rule) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(selector, block, rule);
  return block.unistring;
}

// Nothing is read back, and the cleared rule wipes the error, so callers of these setters get no
// sign of a refusal.
void CallWithParam1(int32_t selector, int64_t value) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = value;
  CallHost(selector, block, ErrorRule::Cleared);
}

}  // namespace

int32_t PA_GetTKVersion() { return static_cast<int32_t>(AskFast().param2); }
// Two separate bits are tested, so the answer for one value of which is not computed as the
// opposite of the other.
bool PA_IsCompiled(uint8_t which) { return FlagBit(which ? eEB_CompiledTrue : eEB_CompiledFalse); }
bool PA_IsTKClient() { return FlagBit(eEB_Client); }
bool PA_IsTKServer() { return FlagBit(eEB_Server); }
// Both bits are taken from one answer, which saves a host call and keeps them consistent with each
// other. Flags with bit 26 set give false; flags with neither bit 25 nor bit 26 set give true.
bool PA_IsTKMono() {
  const int64_t flags = AskFast().param1;
  return !Bit(flags, eEB_Server) && !Bit(flags, eEB_Client);
}
bool PA_IsWebProcess() { return FlagBit(eEB_WebProcess); }
bool PA_GetMessagesStatus() { return FlagBit(eEB_Messages); }
bool PA_IsDatabaseLocked() {
  // The handle field holds flag bits here, not an address: it is converted to an integer and
  // tested, never dereferenced.
  return Bit(PointerParam(AskFast().handle), eEB_DatabaseLocked);
}

void PA_GetStructureName(char16_t* output) { CopyText(AskNames().text1, output); }
void PA_GetDataName(char16_t* output) { CopyText(AskNames().text2, output); }

void PA_SetMessagesStatus(uint8_t shown) { CallWithParam1(eHS_SetMessagesStatus, shown); }

void PA_SetThermometerRect(PA_AreaRect rect) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = rect.left;
  block.param2 = rect.top;
  block.param3 = rect.right;
  block.param4 = rect.bottom;
  CallHost(eHS_SetThermometerRect, block, ErrorRule::HostError);
}

PA_Unistring PA_GetApplicationFullPath() {
  return AskPath(eHS_GetApplicationFullPath, ErrorRule::Cleared);
}
PA_Unistring PA_GetStructureFullPath() {
  return AskPath(eHS_GetStructureFullPath, ErrorRule::Cleared);
}
PA_Unistring PA_GetTKPreferencesFilePath() {
  return AskPath(eHS_GetPreferencesFilePath, ErrorRule::Untouched);
}

namespace {
PA_Unistring AskFolder(int32_t kind, uint8_t flag) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = kind;
  block.param2 = flag;
  block.param3 = FourCharCode("GTKF");
  CallHost(eHS_GetTKFolder, block, ErrorRule::Cleared);
  return block.unistring;
}
}  // namespace

#ifdef TK_CALENDAR_COPY
PA_Unistring PA_GetTKfolder() { return AskFolder(1, 0); }
#else
PA_Unistring PA_GetTKfolder(int32_t kind, uint8_t flag) { return AskFolder(kind, flag); }
#endif

int16_t PA_FindPackage(int16_t number) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = number;
  // The answer returns in param2, apart from the number sent in param1. Starting it at 0 means 0
  // is returned if the host writes nothing there.
  block.param2 = 0;
  CallHost(eHS_FindPackage, block, ErrorRule::Cleared);
  return static_cast<int16_t>(block.param2);
}

void PA_PackageInfo(int16_t number, int16_t* a, int64_t* b, int64_t* c, int16_t* d,
                    char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = number;
  CallHost(eHS_PackageInfo, block, ErrorRule::Cleared);
  // param1 held the package number on the way in and is read here as an answer, so it must not be
  // reused as the number after the call. The four numeric outputs are optional; param3 is not
  // handed out.
  if (a != nullptr) *a = static_cast<int16_t>(block.param1);
  if (b != nullptr) *b = block.param2;
  if (c != nullptr) *c = PointerParam(block.handle);
  if (d != nullptr) *d = static_cast<int16_t>(block.param4);
  CopyText(block.text1, name);
}

void PA_QuitTK() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_QuitTK, block, ErrorRule::Cleared);
}

int32_t PA_GetPlatformInterface() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_GetPlatformInterface, block, ErrorRule::Cleared);
  return static_cast<int32_t>(block.param1);
}

void PA_GetToolBarInfo(uint8_t* shown, int16_t* height) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_GetToolBarInfo, block, ErrorRule::Cleared);
  if (shown != nullptr) *shown = static_cast<uint8_t>(block.param1);
  if (height != nullptr) *height = static_cast<int16_t>(block.param2);
}

void PA_ShowHideToolBar(uint8_t shown) { CallWithParam1(eHS_ShowHideToolBar, shown); }

uint8_t PA_GetTipsEnabled() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_GetTipsEnabled, block, ErrorRule::Cleared);
  return static_cast<uint8_t>(block.param1);
}

void PA_SetTipsEnabled(uint8_t enabled) { CallWithParam1(eHS_SetTipsEnabled, enabled); }

// The requested size goes in through param1 and the host's answer comes back in param2.
int32_t PA_CheckFreeStack(int32_t size) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = size;
  CallHost(eHS_CheckFreeStack, block, ErrorRule::HostError);
  return static_cast<int32_t>(block.param2);
}

void PA_GetCenturyInfo(int32_t* a, int32_t* b) {
  // Leaving here skips the host call too, so sErrorCode keeps its earlier value instead of being
  // cleared.
  if (a == nullptr || b == nullptr) return;  // both outputs are required
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_GetCenturyInfo, block, ErrorRule::Cleared);
  *a = static_cast<int32_t>(block.param1);
  *b = static_cast<int32_t>(block.param2);
}

int64_t PA_GetTKHInstance() {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(eHS_GetTKHInstance, block, ErrorRule::Cleared);
  // Returned at full width, unlike the other numeric answers: an instance handle is pointer-sized,
  // and a cast to 32 bits could cut it.
  return block.param1;
}
