/*
 * Wraps the host's format, evaluate, compare, convert, filter and packed-record calls. Each
 * function clears a HostCallBlock, fills the fields its selector reads, passes it to CallHost and
 * takes the answer from the same block, so inputs must be set after ClearBlock and results read
 * after the call. Formatting and evaluation funnel through two helpers that differ by value kind.
 * The packed-record functions also own a handle for the length of the call, and set the error word
 * last because freeing that handle rewrites it.
 */
#include "PA_Formatting.h"

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"

using namespace tkpa;

namespace {

// One formatting call: the value kind in param1, the fields the caller filled, and the result
// text copied out of text buffer 2.
void Format(HostCallBlock& block, ValueKindParam kind, char16_t* output) {
  block.param1 = kind;
  CallHost(eHS_Format, block, ErrorRule::Cleared);
  // The limit is the byte size of the block's own buffer, not of output, which is why callers must
  // supply 256 units.
  PA_CopyUnichars(block.text2, output, static_cast<int32_t>(sizeof block.text2));
}

// One evaluation call: the text in buffer 2, the answer fields preset to zero by ClearBlock.
HostCallBlock Evaluate(const char16_t* text, ValueKindParam kind) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text2, text);
  block.param1 = kind;
  CallHost(eHS_Evaluate, block, ErrorRule::Cleared);
  // Returned by value so each caller picks the field that matches its kind.
  return block;
}

// Only 0 to 1 and 1 to 0 change the set; equal sets such as 1 and 1, and unlisted values such as 2
// and 0, end in eHT_ConvertSameSet.
int32_t ConversionOperation(int32_t sourceSet, int32_t destinationSet) {
  if (sourceSet == 0 && destinationSet == 1) return eHT_MacToAnsi;
  if (sourceSet == 1 && destinationSet == 0) return eHT_AnsiToMac;
  return eHT_ConvertSameSet;
}

// A form other than 0 or 1 on either side, such as 2 and 0, gives eSF_Unknown, and the call is
// still made with it.
int32_t FormsCode(int32_t sourceForm, int32_t destinationForm) {
  if (sourceForm == 0 && destinationForm == 0) return eSF_TerminatedToTerminated;
  if (sourceForm == 0 && destinationForm == 1) return eSF_TerminatedToPrefixed;
  if (sourceForm == 1 && destinationForm == 0) return eSF_PrefixedToTerminated;
  if (sourceForm == 1 && destinationForm == 1) return eSF_PrefixedToPrefixed;
  return eSF_Unknown;
}

HostHandle GetFilter(int32_t selector) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(selector, block, ErrorRule::Cleared);
  return static_cast<HostHandle>(block.handle);
}

}  // namespace

void PA_FormatString(const char16_t* value, const char16_t* format, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  // The value occupies buffer 2 here, so the format moves to buffer 1; the numeric formatters put
  // their format in buffer 2.
  PutText(block.text2, value);
  PutText(block.text1, format);
  Format(block, eVP_Text, output);
}

void PA_FormatReal(double value, const char16_t* format, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  block.real = value;
  PutText(block.text2, format);
  Format(block, eVP_Real, output);
}

void PA_FormatLongint(int32_t value, const char16_t* format, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  block.longValue = value;
  PutText(block.text2, format);
  Format(block, eVP_Longint, output);
}

void PA_FormatDate(int16_t day, int16_t month, int16_t year, int16_t format, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  block.day = day;
  block.month = month;
  block.year = year;
  // Date and time formats are numbers and travel in param2; no text goes in.
  block.param2 = format;
  Format(block, eVP_Date, output);
}

void PA_FormatTime(int32_t seconds, int16_t format, char16_t* output) {
  HostCallBlock block;
  ClearBlock(block);
  block.longValue = seconds;
  block.param2 = format;
  Format(block, eVP_Time, output);
}

double PA_EvalReal(const char16_t* text) { return Evaluate(text, eVP_Real).real; }

int32_t PA_EvalLongint(const char16_t* text) { return Evaluate(text, eVP_Longint).longValue; }

void PA_EvalDate(const char16_t* text, int16_t* day, int16_t* month, int16_t* year) {
  // One call serves all three parts, so they belong to the same answer; a caller may pass null for
  // parts it does not need.
  const HostCallBlock block = Evaluate(text, eVP_Date);
  if (day != nullptr) *day = block.day;
  if (month != nullptr) *month = block.month;
  if (year != nullptr) *year = block.year;
}

int32_t PA_EvalTime(const char16_t* text) { return Evaluate(text, eVP_Time).longValue; }

int8_t PA_CompareMacStrings(const char* text1, int32_t length1, const char* text2, int32_t length2,
                            uint8_t flag) {
  sErrorCode = 0;
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(text1);
  block.param2 = PointerParam(text2);
  // Widened to 64 bits before negating, so even the lowest int32_t has a valid negative; a length
  // of 5 with the flag set goes out as -5.
  block.param3 = flag != 0 ? -static_cast<int64_t>(length1) : length1;
  block.param4 = length2;
  // Must be taken before the call, since param1 is both input and answer. For a null first text it
  // is 0, and an answer of 0 is then accepted as equal.
  const int64_t sent = block.param1;
  const bool called = CallHost(eHS_CompareMacStrings, block, ErrorRule::Cleared);
  // As with the Unicode comparison, the answer replaces the first text's address: an answer
  // that leaves it as sent (with a real text) was never given.
  const bool unanswered = sent != 0 && block.param1 == sent;
  if (!called || block.error != 0 || unanswered) return 1;
  // The low byte is read as signed: 0xFF comes back as -1.
  return static_cast<int8_t>(block.param1 & 0xFF);
}

void PA_ConvertStrings(const void* source, int32_t sourceForm, int32_t sourceSet, void* destination,
                       int32_t destinationForm, int32_t destinationSet) {
  HostCallBlock block;
  ClearBlock(block);
  // Shares its selector with the handle transfers in PA_Memory.cpp; param1 tells the operations
  // apart.
  block.param1 = ConversionOperation(sourceSet, destinationSet);
  block.param2 = FormsCode(sourceForm, destinationForm);
  block.param3 = PointerParam(source);
  // Bare addresses with no lengths: the destination must already have room for the whole converted
  // text.
  block.param4 = PointerParam(destination);
  CallHost(eHS_HandleTransfer, block, ErrorRule::HostError);
}

int32_t PA_ConvertCharsetToCharset(const void* source, int32_t a, int32_t b, void* destination,
                                   int32_t c, int32_t d) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = const_cast<void*>(source);
  block.pointer2 = destination;
  block.param1 = a;
  block.param2 = b;
  block.param3 = c;
  block.param4 = d;
  CallHost(eHS_ConvertCharset, block, ErrorRule::HostError);
  // param3 carries c in and the answer out.
  return static_cast<int32_t>(block.param3 & 0xFFFFFFFF);
}

HostHandle PA_GetExportFilter() { return GetFilter(eHS_GetExportFilter); }

HostHandle PA_GetImportFilter() { return GetFilter(eHS_GetImportFilter); }

int32_t PA_GetPackedRecord(int16_t table, void* buffer, int32_t bufferSize) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  if (!CallHost(eHS_GetPackedRecord, block, ErrorRule::HostError)) return 0;
  const auto handle = static_cast<HostHandle>(block.handle);
  int32_t count = 0;
  int16_t copyError = 0;
  if (handle != nullptr) {
    // A 300-byte record with a 100-byte buffer copies the first 100 bytes and gives 100; with a
    // null buffer it gives 300.
    count = CopyFromHandle(handle, buffer, bufferSize, &copyError);
    PA_DisposeHandle(handle);
  }
  // The call's error first; then bytes that could not be copied out leave that error, as a
  // count of 0 alone reads as an empty record.
  sErrorCode = block.error != 0 ? block.error : copyError;
  return count;
}

void PA_SetPackedRecord(int16_t table, const void* buffer, int32_t size) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  int16_t copyError = 0;
  // A null buffer yields a null handle without an error, so the call still goes out, with no
  // record attached.
  const HostHandle handle = CopyToNewHandle(buffer, size, &copyError);
  if (copyError != 0) {
    // No copy of the caller's record: the call would send no record and answer success.
    sErrorCode = copyError;
    return;
  }
  block.handle = handle;
  if (!CallHost(eHS_SetPackedRecord, block, ErrorRule::HostError)) {
    PA_DisposeHandle(handle);
    // Set after the disposal, which writes its own outcome to the error word.
    sErrorCode = eLE_NotInitialised;
    return;
  }
  // The handle remains the plug-in's after the call, unlike the one PA_SetBlobField hands over, so
  // it is freed here on success and on a host error alike.
  PA_DisposeHandle(handle);
  sErrorCode = block.error;
}
