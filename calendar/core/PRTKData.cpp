#include "core/PRTKData.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Framework/XError.h"
#include "TKPluginAPI.h"
#include "Unaligned.h"

namespace {

using tkpa::LoadAt;
using tkpa::StoreAt;

// Element bytes that MoveElement shifts: booleans move bit by bit, arrays of arrays and of blobs
// not at all.
int32_t MovedElementSize(uint8_t kind) {
  return kind == eVK_ArrayOfArrays || kind == eVK_ArrayBlob ? 0 : ArrayElementSize(kind);
}

// Bytes of the value part (from offset 2) that a copy of a record of the kind takes.
size_t CopiedValueBytes(uint8_t kind) {
  if (IsArrayKind(kind)) return kArrayHeaderBytes;
  switch (kind) {
    case eVK_Real:
    case eVK_Picture:
    case eVK_Pointer:
      return 8;
    case eVK_Date: return sizeof(PA_VarDate);
    case eVK_Boolean: return 1;
    case eVK_Integer: return sizeof(int16_t);
    case eVK_Longint:
    case eVK_Time:
      return sizeof(int32_t);
    case eVK_Blob: return sizeof(PA_VarBlob);
    case eVK_Text: return sizeof(PA_Unistring);
    default: return 0;
  }
}

void CopyBytes(const PA_VarBlock& source, PA_VarBlock& destination, size_t offset, size_t size) {
  std::memcpy(reinterpret_cast<uint8_t*>(&destination) + offset,
              reinterpret_cast<const uint8_t*>(&source) + offset, size);
}

// An owned (malloc'd) 0-terminated copy of n units.
char16_t* NewUTF16Copy(const char16_t* text, int32_t n) {
  auto* copy = static_cast<char16_t*>(std::malloc((static_cast<size_t>(n) + 1) * sizeof(char16_t)));
  if (copy == nullptr) throw int32_t{-108};
  if (n > 0) std::memcpy(copy, text, static_cast<size_t>(n) * sizeof(char16_t));
  copy[n] = 0;
  return copy;
}

int32_t Utf16Length(const char16_t* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// A new host string from n units of text (null text: an empty string).
PA_Unistring NewHostString(const char16_t* text, int32_t n) {
  const std::u16string copy =
      text != nullptr && n > 0 ? std::u16string(text, static_cast<size_t>(n)) : std::u16string();
  return PA_CreateUnistring(copy.c_str());
}

// A host string or picture the host did not make leaves an error: the string and duplicate calls
// leave the error word as it was, so the failure would otherwise read as success. The host's own
// error stays when it gave one.
void NoHostCopy() {
  if (sErrorCode == 0) sErrorCode = static_cast<int16_t>(XF::kMemFullErr);
}

// True when the host was asked for a picture: the value holds one (or picture data), so a null
// answer is a failure, not the value's empty picture.
bool HoldsPicture(const RWValue& value) {
  if (value.Kind() == kRWHostPicture) return value.Pointer() != nullptr;
  return value.Kind() >= kRWPictureData && value.Kind() <= kRWPictureFileLast &&
         value.Pointer() != nullptr && value.Size() > 0;
}

void PackedDate(int32_t packed, int16_t& day, int16_t& month, int16_t& year) {
  day = static_cast<int16_t>(packed & 0x1F);
  month = static_cast<int16_t>((packed >> 5) & 0x0F);
  year = static_cast<int16_t>(packed >> 9);
}

bool GetBit(const uint8_t* bits, int32_t index) { return (bits[index / 8] >> (index % 8)) & 1; }

void SetBit(uint8_t* bits, int32_t index, bool value) {
  const uint8_t mask = static_cast<uint8_t>(1u << (index % 8));
  if (value) {
    bits[index / 8] |= mask;
  } else {
    bits[index / 8] &= static_cast<uint8_t>(~mask);
  }
}

}  // namespace

void CopyVarBlockValue(const PA_VarBlock& source, PA_VarBlock& destination, int32_t kindIndex) {
  if (kindIndex < 0 || kindIndex >= eVK_ArrayText) return;
  CopyBytes(source, destination, offsetof(PA_VarBlock, value),
            CopiedValueBytes(static_cast<uint8_t>(kindIndex + 1)));
}

void PRTKData::SetPictureCopy(HostPicture picture) {
  mValue.Clear();
  HostPicture copy = picture != nullptr ? PA_DuplicatePicture(picture) : nullptr;
  // A picture the host did not copy is not read as no picture: the value stays empty.
  if (picture != nullptr && copy == nullptr) {
    NoHostCopy();
    return;
  }
  mValue.SetHostPicture(copy, true);
}

PRTKPAVar::PRTKPAVar(const PA_VarBlock& record) {
  std::memset(&mRecord, 0, sizeof mRecord);
  mRecord.kind = record.kind;
  mRecord.reference = record.reference;
  if (record.kind >= 1 && record.kind <= eVK_ArrayText) {
    CopyVarBlockValue(record, mRecord, record.kind - 1);
  }
  // The older text kinds have no layout of their own but are read as the string they hold.
  if (record.kind == eVK_OlderText0 || record.kind == eVK_OlderText2 ||
      record.kind == eVK_OlderText24) {
    CopyVarBlockValue(record, mRecord, eVK_Text - 1);
  }
}

PRTKPAVar::~PRTKPAVar() {
  if (mOwned) PA_ClearVariable(&mRecord);
}

uint8_t* PRTKPAVar::Element(uint8_t arrayKind, int32_t index) const {
  if (mRecord.kind != arrayKind) return nullptr;
  const PA_VarArray array = mRecord.value.array;
  if (array.elements == nullptr || *array.elements == nullptr) return nullptr;
  if (index < 0 || index > array.count) return nullptr;
  auto* data = reinterpret_cast<uint8_t*>(*array.elements);
  if (arrayKind == eVK_ArrayBoolean) return data;  // bits, addressed by the caller
  return data + static_cast<size_t>(index) * static_cast<size_t>(MovedElementSize(arrayKind));
}

void PRTKPAVar::Refresh(int32_t index) {
  if (index != -1 && index != -2) return;
  mCount = IsArrayKind(mRecord.kind) ? mRecord.value.array.count : 0;
}

void PRTKPAVar::GetValue(int32_t index) {
  mValue.Clear();
  const uint8_t kind = UnifyVarKind(mRecord.kind);
  const bool arrayOfValues = IsArrayKind(kind) && kind != eVK_ArrayOfArrays &&
                             kind != eVK_ArrayPointer && kind != eVK_ArrayBlob;
  if (arrayOfValues && index == -1) {
    // The older text arrays 18 and 21 carry no current element.
    const bool older = mRecord.kind == eVK_OlderTextArray18 || mRecord.kind == eVK_OlderTextArray21;
    mValue.SetLong(older ? -1 : mRecord.value.array.current);
    return;
  }
  switch (kind) {
    case eVK_Real: mValue.SetReal(mRecord.value.real); break;
    case eVK_TableFieldReference: SetPictureCopy(nullptr); break;
    case eVK_Picture: SetPictureCopy(mRecord.value.picture); break;
    case eVK_Date:
      mValue.SetDate(mRecord.value.date.day, mRecord.value.date.month, mRecord.value.date.year);
      break;
    case eVK_Boolean: mValue.SetBool(mRecord.value.boolean); break;
    case eVK_Integer: mValue.SetLong(LoadAt<int16_t>(mRecord.value.bytes)); break;
    case eVK_Longint: mValue.SetLong(mRecord.value.longint); break;
    case eVK_Time: mValue.SetTime(mRecord.value.time); break;
    case eVK_Text: {
      const PA_Unistring text = mRecord.value.text;
      const int32_t n = text.text != nullptr && text.length > 0 ? text.length : 0;
      mValue.SetUTF16(NewUTF16Copy(text.text, n), true);
      break;
    }
    case eVK_ArrayReal: mValue.SetReal(LoadAt<double>(Element(kind, index))); break;
    case eVK_ArrayInteger: mValue.SetLong(LoadAt<int16_t>(Element(kind, index))); break;
    case eVK_ArrayLongint: mValue.SetLong(LoadAt<int32_t>(Element(kind, index))); break;
    case eVK_ArrayDate: {
      const PA_VarDate date = LoadAt<PA_VarDate>(Element(kind, index));
      mValue.SetDate(date.day, date.month, date.year);
      break;
    }
    case eVK_ArrayPicture: SetPictureCopy(LoadAt<HostPicture>(Element(kind, index))); break;
    case eVK_ArrayBoolean: {
      const uint8_t* bits = Element(kind, index);
      mValue.SetBool(bits != nullptr && GetBit(bits, index));
      break;
    }
    case eVK_ArrayTime: mValue.SetTime(LoadAt<int32_t>(Element(kind, index))); break;
    case eVK_ArrayText: {
      const PA_Unistring text = LoadAt<PA_Unistring>(Element(kind, index));
      if (text.text != nullptr && text.text[0] != 0) {
        mValue.SetUTF16(NewUTF16Copy(text.text, Utf16Length(text.text)), true);
      } else {
        mValue.SetUTF16(nullptr, true);
      }
      break;
    }
    default: break;
  }
}

void PRTKPAVar::GetElement(int32_t index, PA_VarBlock* out) {
  if (out == nullptr) return;
  const uint8_t kind = UnifyVarKind(mRecord.kind);
  std::memset(out, 0, sizeof *out);
  switch (kind) {
    case eVK_Real: case eVK_Date: case eVK_Boolean: case eVK_Integer: case eVK_Longint:
    case eVK_Time:
      out->kind = mRecord.kind;
      out->reference = mRecord.reference;
      CopyVarBlockValue(mRecord, *out, kind - 1);
      return;
    case eVK_Picture:
      if (!SetPictureElement(out, mRecord.value.picture)) return;
      break;
    case eVK_Text:
      if (!SetTextElement(out, mRecord.value.text.text, mRecord.value.text.length)) return;
      break;
    case eVK_ArrayReal: PA_SetRealVariable(out, LoadAt<double>(Element(kind, index))); break;
    case eVK_ArrayInteger: PA_SetLongintVariable(out, LoadAt<int16_t>(Element(kind, index))); break;
    case eVK_ArrayLongint:
    case eVK_ArrayTime: PA_SetLongintVariable(out, LoadAt<int32_t>(Element(kind, index))); break;
    case eVK_ArrayDate: {
      const PA_VarDate date = LoadAt<PA_VarDate>(Element(kind, index));
      PA_SetDateVariable(out, date.day, date.month, date.year);
      break;
    }
    case eVK_ArrayPicture:
      if (!SetPictureElement(out, LoadAt<HostPicture>(Element(kind, index)))) return;
      break;
    case eVK_ArrayBoolean: {
      const uint8_t* bits = Element(kind, index);
      PA_SetBooleanVariable(out, bits != nullptr && GetBit(bits, index) ? 1 : 0);
      break;
    }
    case eVK_ArrayText: {
      const PA_Unistring element = LoadAt<PA_Unistring>(Element(kind, index));
      const int32_t n = element.text != nullptr ? Utf16Length(element.text) : 0;
      if (!SetTextElement(out, element.text, n)) return;
      break;
    }
    default:
      *out = PA_CreateVariable(eVK_Undefined);
      return;
  }
  out->reference = 0;
}

bool PRTKPAVar::SetPictureElement(PA_VarBlock* out, HostPicture picture) {
  HostPicture copy = picture != nullptr ? PA_DuplicatePicture(picture) : nullptr;
  if (picture != nullptr && copy == nullptr) {
    // Not handed on as no picture: the caller gets an undefined record and the error.
    *out = PA_CreateVariable(eVK_Undefined);
    NoHostCopy();
    return false;
  }
  PA_SetPictureVariable(out, copy);
  return true;
}

bool PRTKPAVar::SetTextElement(PA_VarBlock* out, const char16_t* text, int32_t n) {
  PA_Unistring string = NewHostString(text, n);
  if (string.text == nullptr) {
    // Not handed on as an empty text: the caller gets an undefined record and the error.
    *out = PA_CreateVariable(eVK_Undefined);
    NoHostCopy();
    return false;
  }
  PA_SetStringVariable(out, &string);
  return true;
}

const char16_t* PRTKPAVar::ValueText() const {
  return mValue.Kind() == kRWUTF16 ? mValue.UTF16() : nullptr;
}

void PRTKPAVar::SetScalarText() {
  const PA_Unistring old = mRecord.value.text;
  const bool hadText = UnifyVarKind(mRecord.kind) == eVK_Text;
  const char16_t* source = ValueText();
  PA_Unistring text = NewHostString(source, source ? Utf16Length(source) : 0);
  if (text.text == nullptr) {
    // No new string: the record keeps the text it had.
    NoHostCopy();
    return;
  }
  if (mOwned && hadText && old.text != nullptr) {
    PA_Unistring replaced = old;
    PA_DisposeUnistring(&replaced);
  }
  mRecord.kind = eVK_Text;
  mRecord.reference = 0;
  mRecord.value.text = text;
  // The new string is ours whatever held the old one.
  mOwned = true;
}

void PRTKPAVar::SetScalarPicture() {
  const HostPicture old = mRecord.kind == eVK_Picture ? mRecord.value.picture : nullptr;
  HostPicture picture = mValue.NewHostPicture();
  if (picture == nullptr && HoldsPicture(mValue)) {
    // No new picture: the record keeps the picture it had.
    NoHostCopy();
    return;
  }
  if (mOwned && old != nullptr && old != picture) PA_DisposePicture(old);
  mRecord.kind = eVK_Picture;
  mRecord.reference = 0;
  mRecord.value.picture = picture;
  mOwned = true;
}

void PRTKPAVar::SetValue(int32_t index) {
  const uint8_t kind = UnifyVarKind(mRecord.kind);
  const int32_t payload = mValue.Long();
  switch (kind) {
    case eVK_Real:
      mRecord.kind = eVK_Real;
      mRecord.value.real = mValue.Real();
      break;
    case eVK_Date: {
      int16_t day, month, year;
      PackedDate(payload, day, month, year);
      mRecord.kind = eVK_Date;
      mRecord.value.date = PA_VarDate{day, month, year};
      break;
    }
    case eVK_Boolean:
      mRecord.kind = eVK_Boolean;
      mRecord.value.boolean = payload != 0 ? 1 : 0;
      break;
    case eVK_Integer:
      mRecord.kind = eVK_Integer;
      StoreAt<int16_t>(mRecord.value.bytes, static_cast<int16_t>(payload));
      break;
    case eVK_Longint:
      mRecord.kind = eVK_Longint;
      mRecord.value.longint = payload;
      break;
    case eVK_Time:
      mRecord.kind = eVK_Time;
      mRecord.value.time = payload;
      break;
    case eVK_Picture: SetScalarPicture(); return;
    case eVK_Text: SetScalarText(); return;
    case eVK_ArrayReal:
      StoreAt<double>(Element(kind, index), mValue.Real());
      break;
    case eVK_ArrayInteger:
      StoreAt<int16_t>(Element(kind, index), static_cast<int16_t>(payload));
      break;
    case eVK_ArrayLongint:
    case eVK_ArrayTime:
      StoreAt<int32_t>(Element(kind, index), payload);
      break;
    case eVK_ArrayDate:
      if (uint8_t* e = Element(kind, index)) {
        PA_VarDate date;
        PackedDate(payload, date.day, date.month, date.year);
        StoreAt<PA_VarDate>(e, date);
      }
      break;
    case eVK_ArrayBoolean:
      if (uint8_t* bits = Element(kind, index)) SetBit(bits, index, payload != 0);
      break;
    case eVK_ArrayPicture:
      // A picture is made only where it can be stored, so none is left over.
      if (Element(kind, index) != nullptr) {
        HostPicture picture = mValue.NewHostPicture();
        if (picture == nullptr && HoldsPicture(mValue)) {
          // No new picture: the element keeps the picture it had.
          NoHostCopy();
          break;
        }
        // The host may have run a routine that resized the shared array and moved its elements.
        uint8_t* e = Element(kind, index);
        if (e == nullptr) {
          if (picture != nullptr) PA_DisposePicture(picture);
          break;
        }
        const HostPicture old = LoadAt<HostPicture>(e);
        StoreAt<HostPicture>(e, picture);
        // Released once the element no longer names it, with nothing to touch afterwards.
        if (old != nullptr && old != picture) PA_DisposePicture(old);
      }
      break;
    case eVK_ArrayText:
      if (Element(kind, index) != nullptr) {
        const char16_t* source = ValueText();
        PA_Unistring text = NewHostString(source, source ? Utf16Length(source) : 0);
        if (text.text == nullptr) {
          // No new string: the element keeps the text it had.
          NoHostCopy();
          break;
        }
        uint8_t* e = Element(kind, index);
        if (e == nullptr) {
          PA_DisposeUnistring(&text);
          break;
        }
        PA_Unistring old = LoadAt<PA_Unistring>(e);
        StoreAt<PA_Unistring>(e, text);
        if (old.text != nullptr) PA_DisposeUnistring(&old);
      }
      break;
    default: break;
  }
}

void PRTKPAVar::MoveElement(int32_t from, int32_t to) {
  const uint32_t count = static_cast<uint32_t>(mCount);
  // Compared unsigned: a negative index counts as too large.
  if (static_cast<uint32_t>(from) > count || static_cast<uint32_t>(to) > count || from == to) {
    return;
  }
  const uint8_t kind = UnifyVarKind(mRecord.kind);
  if (kind == eVK_ArrayBoolean) {
    uint8_t* bits = Element(kind, from);
    if (bits == nullptr || to > mRecord.value.array.count) return;
    const bool saved = GetBit(bits, from);
    if (from < to) {
      for (int32_t i = from; i < to; ++i) SetBit(bits, i, GetBit(bits, i + 1));
    } else {
      for (int32_t i = from; i > to; --i) SetBit(bits, i, GetBit(bits, i - 1));
    }
    SetBit(bits, to, saved);
    return;
  }
  const int32_t size = MovedElementSize(kind);
  if (size == 0) return;
  uint8_t* source = Element(kind, from);
  uint8_t* target = Element(kind, to);
  if (source == nullptr || target == nullptr) return;
  uint8_t saved[sizeof(PA_PointerBlock)];  // the largest element moved
  std::memcpy(saved, source, static_cast<size_t>(size));
  if (from < to) {
    std::memmove(source, source + size, static_cast<size_t>(to - from) * static_cast<size_t>(size));
  } else {
    std::memmove(target + size, target, static_cast<size_t>(from - to) * static_cast<size_t>(size));
  }
  std::memcpy(target, saved, static_cast<size_t>(size));
}
