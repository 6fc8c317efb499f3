#include "core/DMTKCallback.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// quotation mark, and the backslash, which the host's text literals read as an escape.
bool IsWrittenAsCharacter(char16_t unit) { return unit == u'"' || unit == u'\\'; }

// Appends a text parameter: quoted pieces of at most 80 units joined by plus signs, each
// quotation mark and backslash written as the character function of its code.
void AppendTextParameter(XF::UString& out, const PA_Unistring& text) {
  const int32_t length = text.text != nullptr && text.length > 0 ? text.length : 0;
  if (length == 0) {
    out.AppendUTF8("\"\"");
    return;
  }
  bool wrote = false;
  int32_t start = 0;
  auto flush = [&](int32_t end) {
    if (end > start) {
      if (wrote) out.AppendChar(u'+');
      out.AppendChar(u'"');
      out.AppendUTF16(text.text + start, end - start);
      out.AppendChar(u'"');
      wrote = true;
    }
  };
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text.text[i];
    if (IsWrittenAsCharacter(unit)) {
      flush(i);
      if (wrote) out.AppendChar(u'+');
      const char16_t* name = CharacterCommandName();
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
}

}  // namespace

DMTKCallback::~DMTKCallback() {
  ClearParameters(true);
  std::free(mName);
  mName = nullptr;
}

void DMTKCallback::ClearParameters(bool clearRecords) {
  std::free(mName);
  mName = nullptr;
  if (mRecords != nullptr) {
    if (clearRecords) {
      for (int32_t i = 0; i < mCount; ++i) PA_ClearVariable(&mRecords[i]);
    }
    delete[] mRecords;
    mRecords = nullptr;
    mId = 0;
  }
}

void DMTKCallback::SetMethod(const char16_t* name) {
  ClearParameters(true);
  mName = CopyName(name);
  mCount = 3;
  mResultKind = eVK_Longint;
  mByCommand = false;
  mId = 0;
  if (name == nullptr || name[0] == 0) return;
  mId = PA_GetMethodID(name);
  if (sErrorCode != 0) mId = 0;
  mRecords = new PA_VarBlock[3];
  mRecords[0] = PA_CreateVariable(eVK_Longint);
  mRecords[1] = PA_CreateVariable(eVK_Undefined);
  mRecords[2] = PA_CreateVariable(eVK_Undefined);
}

void DMTKCallback::SetCommand(int32_t command, int32_t n) {
  ClearParameters(true);
  if (n < 0) n = 0;
  mCount = n + 1;
  mResultKind = eVK_Undefined;
  mByCommand = true;
  mId = command;
  mRecords = new PA_VarBlock[static_cast<size_t>(mCount)];
  for (int32_t i = 0; i < mCount; ++i) mRecords[i] = PA_CreateVariable(eVK_Undefined);
}

XF::UString DMTKCallback::CallText(int32_t n) const {
  XF::UString text;
  if (mName != nullptr) text.AppendUTF16(mName, -1);
  text.AppendChar(u'(');
  for (int32_t i = 1; i <= n && mRecords != nullptr && i < mCount; ++i) {
    if (i > 1) text.AppendChar(u';');
    const PA_VarBlock& record = mRecords[i];
    if (IsTextKind(record.kind)) {
      AppendTextParameter(text, record.value.text);
    } else if (record.kind == eVK_Longint) {
      text.AppendFormat("%ld", static_cast<long>(record.value.longint));
    } else {
      std::printf("Application Error - unexpected value kind in DMTKCallback::CallNow().\n");
    }
  }
  text.AppendChar(u')');
  return text;
}

int32_t DMTKCallback::CallNow(bool clearResult, int32_t n) {
  if (mRecords == nullptr || n < 0 || n >= mCount) {
    mLastError = -1;
    return -1;
  }
  if (clearResult) PA_ClearVariable(&mRecords[0]);
  PA_VarBlock* parameters = n > 0 ? &mRecords[1] : nullptr;
  if (mByCommand) {
    mRecords[0] = PA_ExecuteCommandByID(mId, parameters, static_cast<int16_t>(n));
  } else if (mId != 0) {
    mRecords[0] = PA_ExecuteMethodByID(mId, parameters, static_cast<int16_t>(n));
  } else {
    const XF::UString text = CallText(n);
    PA_Unistring string = PA_CreateUnistring(text.Data() != nullptr ? text.Data() : u"");
    mRecords[0] = PA_ExecuteFunction(&string);
    const int16_t error = sErrorCode;
    PA_DisposeUnistring(&string);
    sErrorCode = error;
  }
  mLastError = sErrorCode;
  if (sErrorCode != 0) return sErrorCode;
  const PA_VarBlock& result = mRecords[0];
  int32_t value = -1;
  switch (UnifyVarKind(result.kind)) {
    case eVK_Real: {
      const double real = result.kind == eVK_Real ? result.value.real : 0.0;
      value = real > -2147483649.0 && real < 2147483648.0 ? static_cast<int32_t>(real) : 0;
      break;
    }
    case eVK_Boolean: value = result.value.boolean; break;
    case eVK_Longint: value = result.value.longint; break;
    default: value = -1; break;
  }
  if (mResultKind == eVK_Boolean) return value != 0 ? 1 : 0;
  return value;
}
