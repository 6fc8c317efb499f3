#include "core/DMTKCallback.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Framework/XError.h"
#include "TKPluginAPI.h"

namespace {

// The host's character function (command 90), named in call texts to write a quotation mark.
constexpr int16_t kCharacterCommand = 90;
// Quoted pieces of a text parameter are at most this long.
constexpr int32_t kPieceUnits = 80;

const char16_t* CharacterCommandName() {
  static char16_t name[256] = {0};
  if (name[0] == 0) PA_GetCommandName(kCharacterCommand, name);
  name[255] = 0;
  return name;
}

char16_t* CopyName(const char16_t* name) {
  if (name == nullptr) return nullptr;
  size_t n = 0;
  while (name[n] != 0) ++n;
  auto* copy = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
  if (copy == nullptr) throw int32_t{-108};
  std::memcpy(copy, name, (n + 1) * sizeof(char16_t));
  return copy;
}

// Text, or one of the older kinds the host reads as text.
bool IsTextKind(uint8_t kind) { return UnifyVarKind(kind) == eVK_Text; }

// Units written as a call of the character function instead of inside quotation marks: the
// quotation mark, the backslash, which the host's text literals read as an escape, and the 0
// unit, which would end the call text where the host reads it as a 0-terminated string.
bool IsWrittenAsCharacter(char16_t unit) { return unit == u'"' || unit == u'\\' || unit == 0; }

// Appends a text parameter: quoted pieces of at most 80 units joined by plus signs, each
// quotation mark, backslash and 0 unit written as the character function of its code. The text is
// walked in a copy: fetching the function's name is a host call, during which a routine of the
// module may set the record to another text and release this one. False when the text needs the
// function and the host gave no name for it: the bare code would reach the method as a number.
bool AppendTextParameter(XF::UString& out, const PA_Unistring& record) {
  const int32_t length = record.text != nullptr && record.length > 0 ? record.length : 0;
  if (length == 0) {
    out.AppendUTF8("\"\"");
    return true;
  }
  const std::u16string copy(record.text, static_cast<size_t>(length));
  const char16_t* const text = copy.data();
  bool wrote = false;
  int32_t start = 0;
  auto flush = [&](int32_t end) {
    if (end > start) {
      if (wrote) out.AppendChar(u'+');
      out.AppendChar(u'"');
      out.AppendUTF16(text + start, end - start);
      out.AppendChar(u'"');
      wrote = true;
    }
  };
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (IsWrittenAsCharacter(unit)) {
      flush(i);
      if (wrote) out.AppendChar(u'+');
      const char16_t* name = CharacterCommandName();
      if (name[0] == 0) return false;
      out.AppendUTF16(name, -1);
      out.AppendFormat("(%d)", static_cast<int>(unit));
      wrote = true;
      start = i + 1;
    } else if (i + 1 - start == kPieceUnits) {
      flush(i + 1);
      start = i + 1;
    }
  }
  flush(length);
  return true;
}

// The result record read as a number: reals truncated (0 out of the int32 range), booleans and
// longints as they are, -1 for any other kind.
int32_t NumberOf(const PA_VarBlock& result) {
  switch (UnifyVarKind(result.kind)) {
    case eVK_Real: {
      const double real = result.kind == eVK_Real ? result.value.real : 0.0;
      return real > -2147483649.0 && real < 2147483648.0 ? static_cast<int32_t>(real) : 0;
    }
    case eVK_Boolean: return result.value.boolean;
    case eVK_Longint: return result.value.longint;
    default: return -1;
  }
}

}  // namespace

DMTKCallback::RecordSet::~RecordSet() {
  if (!releaseRecords) return;
  for (PA_VarBlock& record : records) PA_ClearVariable(&record);
}

DMTKCallback::~DMTKCallback() {
  ClearParameters(true);
  std::free(mName);
  mName = nullptr;
}

void DMTKCallback::ClearParameters(bool clearRecords) {
  std::free(mName);
  mName = nullptr;
  if (mRecords != nullptr) {
    // A call running on the records keeps them until it returns; they are released then.
    mRecords->releaseRecords = clearRecords;
    mId = 0;
    // Taken out before they are released: the host may run a routine that prepares this object
    // again while it releases them.
    std::shared_ptr<RecordSet> records = std::move(mRecords);
    records.reset();
  }
}

void DMTKCallback::Install(char16_t* name, int32_t count, int32_t resultKind, bool byCommand,
                           int32_t id, std::shared_ptr<RecordSet> records) {
  // What a routine run by the host during the preparation left here is replaced, and released
  // only once this preparation is in place.
  char16_t* oldName = mName;
  std::shared_ptr<RecordSet> oldRecords = std::move(mRecords);
  mName = name;
  mCount = count;
  mResultKind = resultKind;
  mByCommand = byCommand;
  mId = id;
  mRecords = std::move(records);
  std::free(oldName);
  oldRecords.reset();
}

void DMTKCallback::SetMethod(const char16_t* name) {
  ClearParameters(true);
  int32_t id = 0;
  std::shared_ptr<RecordSet> records;
  if (name != nullptr && name[0] != 0) {
    id = PA_GetMethodID(name);
    if (sErrorCode != 0) id = 0;
    records = std::make_shared<RecordSet>(3);
    records->records[0] = PA_CreateVariable(eVK_Longint);
    records->records[1] = PA_CreateVariable(eVK_Undefined);
    records->records[2] = PA_CreateVariable(eVK_Undefined);
  }
  Install(CopyName(name), 3, eVK_Longint, false, id, std::move(records));
}

void DMTKCallback::SetCommand(int32_t command, int32_t n) {
  ClearParameters(true);
  if (n < 0) n = 0;
  auto records = std::make_shared<RecordSet>(n + 1);
  for (PA_VarBlock& record : records->records) record = PA_CreateVariable(eVK_Undefined);
  Install(nullptr, n + 1, eVK_Undefined, true, command, std::move(records));
}

XF::UString DMTKCallback::CallText(int32_t n) const {
  XF::UString text;
  if (!CallTextOf(mName, mRecords, n, text)) return XF::UString();
  return text;
}

bool DMTKCallback::CallTextOf(const char16_t* name, std::shared_ptr<RecordSet> held, int32_t n,
                              XF::UString& text) {
  if (name != nullptr) text.AppendUTF16(name, -1);
  text.AppendChar(u'(');
  const int32_t count = held != nullptr ? static_cast<int32_t>(held->records.size()) : 0;
  for (int32_t i = 1; i <= n && i < count; ++i) {
    if (i > 1) text.AppendChar(u';');
    const PA_VarBlock& record = held->records[static_cast<size_t>(i)];
    if (IsTextKind(record.kind)) {
      if (!AppendTextParameter(text, record.value.text)) return false;
    } else if (record.kind == eVK_Longint) {
      text.AppendFormat("%ld", static_cast<long>(record.value.longint));
    } else {
      std::printf("Application Error - unexpected value kind in DMTKCallback::CallNow().\n");
    }
  }
  text.AppendChar(u')');
  return true;
}

int32_t DMTKCallback::CallNow(bool clearResult, int32_t n) {
  // The host's count of parameters is 16 bits wide: more could only be sent cut short.
  if (mRecords == nullptr || n < 0 || n >= mCount || n > INT16_MAX) {
    mLastError = -1;
    return -1;
  }
  // Everything the call needs is taken before the host runs (releasing the previous result is
  // the first host call): the host may prepare another call on this object or clear it
  // meanwhile, and the call in progress still goes where it was prepared to go.
  std::shared_ptr<RecordSet> held = mRecords;
  PA_VarBlock* records = held->records.data();
  const int32_t resultKind = mResultKind;
  const bool byCommand = mByCommand;
  const int32_t id = mId;
  XF::UString name;
  if (mName != nullptr) name.AppendUTF16(mName, -1);
  const uint32_t call = ++held->calls;
  if (clearResult) PA_ClearVariable(&records[0]);
  PA_VarBlock* parameters = n > 0 ? &records[1] : nullptr;
  PA_VarBlock result;
  if (byCommand) {
    result = PA_ExecuteCommandByID(id, parameters, static_cast<int16_t>(n));
  } else if (id != 0) {
    result = PA_ExecuteMethodByID(id, parameters, static_cast<int16_t>(n));
  } else {
    XF::UString text;
    if (!CallTextOf(name.Data(), held, n, text)) {
      // No call text says what the parameters hold: the method is not called.
      held.reset();
      sErrorCode = 0;
      mLastError = -1;
      return -1;
    }
    PA_Unistring string = PA_CreateUnistring(text.Data() != nullptr ? text.Data() : u"");
    if (string.text == nullptr) {
      // The host made no string of the call text: it would evaluate nothing in its place.
      held.reset();
      sErrorCode = static_cast<int16_t>(XF::kMemFullErr);
      mLastError = -1;
      return -1;
    }
    result = PA_ExecuteFunction(&string);
    const int16_t error = sErrorCode;
    PA_DisposeUnistring(&string);
    sErrorCode = error;
  }
  const int16_t error = sErrorCode;
  // A call of the same records that ran inside this one left its result there.
  if (held->calls != call) PA_ClearVariable(&records[0]);
  records[0] = result;
  const int32_t value = error != 0 ? error : NumberOf(records[0]);
  // Records dropped during the call are released now (which clears the error word), then the
  // call's own error is restored.
  held.reset();
  sErrorCode = error;
  mLastError = error;
  if (error != 0) return error;
  if (resultKind == eVK_Boolean) return value != 0 ? 1 : 0;
  return value;
}
