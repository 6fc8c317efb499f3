// RWValue: clearing, borrowing copies, setters, conversions and getters.
#include "core/RWValue.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "core/HostPictureSeam.h"
#include "core/NumberText.h"
#include "core/RWColor.h"
#include "core/SharedFunctions.h"
#include "portable/Time.h"

namespace {

// The data kinds are contiguous, 12 to 18. A host picture (11) is a handle rather than data, so it
// falls outside.
bool IsPictureData(int32_t kind) { return kind >= kRWPictureData && kind <= kRWPictureFileLast; }

// A real truncated toward zero, when the result fits an int32.
bool TruncatedReal(double d, int32_t& out) {
  // Both bounds are exclusive and lie one past the int32 range because the fraction is cut off
  // afterwards: 2147483647.9 still gives 2147483647, while 2147483648.0 is refused. The negated
  // test also catches NaN, for which both comparisons are false.
  if (!(d > -2147483649.0 && d < 2147483648.0)) return false;  // NaN or out of range
  out = static_cast<int32_t>(d);
  return true;
}

// One number read as "%li" reads it at the start of the text (trailing characters accepted), in
// 64 bits on every system (a long has only 32 on Windows); the value kept is its low 32 bits.
bool ScanLong(const char* text, int32_t& out) {
  int64_t value = 0;
  if (std::sscanf(text, "%" SCNi64, &value) != 1) return false;
  // Going through unsigned types keeps just the low bits: "4294967295" gives -1.
  out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  return true;
}

// Day takes bits 0 to 4, month bits 5 to 8 and year the rest, so 15 March 2024 is 15 + 96 +
// 1036288 = 1036399. Nothing is validated: a day of 33 is masked to 1.
int32_t PackDate(int32_t day, int32_t month, int32_t year) {
  return static_cast<int32_t>(static_cast<uint32_t>(day & 0x1F) |
                              static_cast<uint32_t>(month & 0xF) << 5 |
                              static_cast<uint32_t>(year) << 9);
}

}  // namespace

// The kind decides how the payload is released, so this must run before mKind changes, as Reset
// does. A borrowed payload is merely forgotten.
void RWValue::Clear() {
  if (mOwned) {
    mOwned = false;
    const RWHostPictureServices& host = HostPictureServices();
    switch (mKind) {
      case kRWText:
      case kRWUTF16:
        std::free(mPayload.p);
        break;
      case kRWNativePicture:
      case kRWObject:
        // Deletes through the base class, so whatever is stored under these two kinds must derive
        // from RWValueObject.
        delete static_cast<RWValueObject*>(mPayload.p);
        break;
      case kRWHostPicture:
        if (mPayload.p != nullptr && host.disposePicture) host.disposePicture(mPayload.p);
        break;
      default:
        if (IsPictureData(mKind) && mSize != 0) {
          std::free(mPayload.p);
          mSize = 0;
          mPayload.p = nullptr;
        }
        break;
    }
  }
  mKind = kRWEmpty;
}

// Clear leaves mOwned false and nothing here sets it, so the payload still belongs to other's
// owner and must outlive this borrowing value.
void RWValue::Assign(const RWValue& other) {
  // Without this test Clear would release the very payload about to be borrowed.
  if (&other == this) return;
  Clear();
  mKind = other.mKind;
  switch (other.mKind) {
    case kRWBool:
    case kRWLong:
    case kRWDateTime:
    case kRWDate:
    case kRWTime:
      mPayload.l = other.mPayload.l;
      break;
    case kRWReal:
      mPayload.d = other.mPayload.d;
      break;
    case kRWText:
    case kRWUTF16:
      mPayload.p = other.mPayload.p;
      break;
    default:
      // Kinds 9 to 18 all hold a pointer; the size matters just for picture data but is carried
      // along for each.
      if (other.mKind >= kRWNativePicture && other.mKind <= kRWPictureFileLast) {
        mPayload.p = other.mPayload.p;
        mSize = other.mSize;
      } else {
        mKind = kRWEmpty;
      }
      break;
  }
}

void RWValue::SetDate(int32_t day, int32_t month, int32_t year) {
  Reset(kRWDate);
  mPayload.l = PackDate(day, month, year);
}

void RWValue::SetPictureData(int32_t kind, void* data, int64_t size, bool owned) {
  // A kind outside 12 to 18 is stored as kRWPictureFile. The size has to follow this call, since
  // SetPointer resets it to 0.
  SetPointer(IsPictureData(kind) ? kind : kRWPictureFile, data, owned);
  mSize = size;
}

int32_t RWValue::SetBool(int32_t flag) {
  Reset(kRWBool);
  mPayload.l = flag != 0 ? 1 : 0;
  return mPayload.l;
}

// Converts in place and frees an owned source once its replacement is ready. On failure the value
// keeps its kind, except that UTF-16 text which does not read as a number stays behind as 8-bit
// text.
bool RWValue::ConvertTo(int32_t kind) {
  if (kind == mKind) return true;
  switch (kind) {
    case kRWBool: return ToBool();
    case kRWLong: return ToLong();
    case kRWReal: return ToReal();
    case kRWText: return ToText();
    case kRWUTF16: return ToUTF16();
    case kRWDateTime:
    case kRWDate:
    case kRWTime: return FromNumber(kind);
    default: return false;  // empty, pictures and objects are never conversion targets
  }
}

// Numbers must be above zero to be true, so a long of -1 gives false, whereas dates and times need
// only be nonzero. Non-null text is true unless it equals "0"; even "false" is true.
bool RWValue::ToBool() {
  int32_t flag;
  switch (mKind) {
    case kRWLong: flag = mPayload.l > 0; break;
    case kRWReal: flag = mPayload.d > 0.0; break;
    case kRWText: flag = Text() != nullptr && strcasecmp(Text(), "0") != 0; break;
    case kRWUTF16: flag = UTF16() != nullptr && !XF::EqualsASCIINoCase(UTF16(), -1, "0"); break;
    case kRWDateTime:
    case kRWDate:
    case kRWTime: flag = mPayload.l != 0; break;
    default: return false;
  }
  // Runs after the flag is worked out, because it releases the text the flag was read from.
  SetBool(flag);
  return true;
}

bool RWValue::ToLong() {
  int32_t value = 0;
  switch (mKind) {
    case kRWBool:
    case kRWTime:
      value = mPayload.l;
      break;
    case kRWReal:
      if (!TruncatedReal(mPayload.d, value)) return false;
      break;
    case kRWText:
      if (Text() == nullptr) {
        value = 0;
      } else if (Text()[0] == '#') {
        uint32_t argb = 0;
        ParseColor(argb, Text());
        // The colour's bits are kept as they are, so opaque black, 0xFF000000, becomes -16777216.
        value = static_cast<int32_t>(argb);
      } else if (!ScanLong(Text(), value)) {
        return false;
      }
      break;
    case kRWUTF16:
      if (UTF16() == nullptr) break;  // a null text reads as 0
      ToText();  // the value stays 8-bit text even when the number does not read
      // ToText stores a null pointer for an empty string, which therefore reads as 0 here instead
      // of failing.
      if (Text() != nullptr && !ScanLong(Text(), value)) return false;
      break;
    default:
      return false;
  }
  SetLong(value);
  return true;
}

bool RWValue::ToReal() {
  double value = 0.0;
  switch (mKind) {
    case kRWBool:
    case kRWLong:
    case kRWTime:
      value = mPayload.l;
      break;
    // Once converted, the value is 8-bit text and takes the same path as kRWText.
    case kRWUTF16:
      if (UTF16() == nullptr) break;  // a null text reads as 0.0
      ToText();
      [[fallthrough]];
    case kRWText:
      if (Text() != nullptr && ScanNumberText(Text(), "%lg", &value) != 1) return false;
      break;
    default:
      return false;
  }
  SetReal(value);
  return true;
}

// The copy is complete before SetText clears the old payload, so text may point into this value's
// own buffer. It comes from malloc because Clear releases texts with std::free.
void RWValue::SetTextCopy(const char* text) {
  if (text == nullptr) text = "";
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy == nullptr) throw XF::kMemFullErr;
  std::memcpy(copy, text, size);
  SetText(copy, true);
}

// Only UTF-16 text converts; numbers are not formatted. The source is read in full before SetText
// frees it, and an empty string becomes a null pointer.
bool RWValue::ToText() {
  if (mKind != kRWUTF16 || UTF16() == nullptr) return false;
  XF::UString s;
  s.SetUTF16(UTF16(), -1);
  char* copy = s.IsEmpty() ? nullptr : s.NewUTF8Copy();
  SetText(copy, true);
  return true;
}

bool RWValue::ToUTF16() {
  if (mKind != kRWText || Text() == nullptr) return false;
  XF::UString s;
  s.SetUTF8(Text(), -1);
  char16_t* copy = nullptr;
  if (!s.IsEmpty()) XF::DuplicateUTF16(s.Data(), &copy);
  SetUTF16(copy, true);
  return true;
}

// A long or real is taken over as the raw payload of the target kind, so for kRWDate it must
// already be packed. Otherwise only a date and a date-time convert into each other.
bool RWValue::FromNumber(int32_t kind) {
  int32_t value = 0;
  if (mKind == kRWLong) {
    value = mPayload.l;
  } else if (mKind == kRWReal) {
    if (!TruncatedReal(mPayload.d, value)) return false;
  } else if (kind == kRWDateTime && mKind == kRWDate) {
    if (mPayload.l != 0) {
      std::tm parts{};
      parts.tm_mday = mPayload.l & 0x1F;
      // std::tm counts months from 0 and years from 1900: packed 1036399 gives day 15, month 2,
      // year 124.
      parts.tm_mon = ((mPayload.l >> 5) & 0xF) - 1;
      parts.tm_year = (mPayload.l >> 9) - 1900;
      const time_t seconds = tkport::TimeGm(&parts);
      // A date stands for midnight, a multiple of 86400 seconds, so -1 can only mean failure. The
      // int32 limits admit 1901-12-14 to 2038-01-19.
      if (seconds == static_cast<time_t>(-1) || seconds < INT32_MIN || seconds > INT32_MAX) {
        return false;
      }
      value = static_cast<int32_t>(seconds);
    }
  } else if (kind == kRWDate && mKind == kRWDateTime) {
    // 0 stays 0, meaning no date. Other values lose their time of day.
    if (mPayload.l != 0) {
      const time_t seconds = mPayload.l;
      std::tm parts{};
      if (!tkport::GmTime(seconds, &parts)) return false;
      value = PackDate(parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900);
    }
  } else {
    return false;
  }
  // Reached only after the checks that can fail, so a refused conversion leaves the value
  // untouched.
  Reset(kind);
  mPayload.l = value;
  return true;
}

bool RWValue::GetBool(bool& out) {
  if (!ConvertTo(kRWBool)) return false;
  out = mPayload.l != 0;
  return true;
}

bool RWValue::GetLong(int32_t& out, int64_t min, int64_t max) {
  // Both limits are inclusive. A number outside them is refused, but the value has become a long
  // by then.
  if (!ConvertTo(kRWLong) || mPayload.l < min || mPayload.l > max) return false;
  out = mPayload.l;
  return true;
}

bool RWValue::GetReal(double& out, double min, double max) {
  // Written as a positive range test so that NaN is refused.
  if (!ConvertTo(kRWReal) || !(mPayload.d >= min && mPayload.d <= max)) return false;
  out = mPayload.d;
  return true;
}

bool RWValue::GetUTF16Copy(char16_t** cell) {
  if (!ConvertTo(kRWUTF16)) return false;
  AssignUTF16Copy(cell, UTF16());
  return true;
}

bool RWValue::GetUString(XF::UString& out) {
  if (!ConvertTo(kRWUTF16)) return false;
  out.SetUTF16(UTF16(), -1);
  return true;
}

bool RWValue::GetColor(uint32_t& out) {
  if (ConvertTo(kRWText)) {
    // Text that is no colour reads as opaque black, which callers have always received.
    ParseColor(out, Text());
    return true;
  }
  // Kinds that are not text get here, and their number is taken as the ARGB bits.
  if (ConvertTo(kRWLong)) {
    out = static_cast<uint32_t>(mPayload.l);
    return true;
  }
  return false;
}

// Text is looked up as a name first; if it is not in the list, it is tried as a number.
int32_t RWValue::GetEnumIndex(const char* const* names) {
  if (ConvertTo(kRWText)) {
    const int32_t index = FindNameInList(Text(), names);
    if (index >= 0) return index;
  }
  if (ConvertTo(kRWLong)) {
    int32_t count = 0;
    while (names != nullptr && names[count] != nullptr) ++count;
    // A negative number is returned as it is. With three names, 2 gives 2 and 3 gives -1.
    if (mPayload.l < 0 || mPayload.l < count) return mPayload.l;
    return -1;
  }
  return -1;
}

// A value of 0, no date, succeeds and gives 0 for all three parts.
bool RWValue::GetDate(int16_t& day, int16_t& month, int16_t& year) {
  if (!ConvertTo(kRWDate)) return false;
  day = static_cast<int16_t>(mPayload.l & 0x1F);
  month = static_cast<int16_t>((mPayload.l >> 5) & 0xF);
  year = static_cast<int16_t>(mPayload.l >> 9);
  return true;
}

// The native picture is made before SetObject, which releases an owned source. If the host lacks
// the service, the value ends up holding a null native picture; other kinds are left alone.
void RWValue::MakeNativePicture() {
  const RWHostPictureServices& host = HostPictureServices();
  if (mKind == kRWHostPicture) {
    RWValueObject* native = host.createNativePicture ? host.createNativePicture(mPayload.p) : nullptr;
    SetObject(kRWNativePicture, native, true);
  } else if (IsPictureData(mKind) && mSize != 0) {
    void* picture = NewHostPicture();
    RWValueObject* native =
        (picture && host.createNativePicture) ? host.createNativePicture(picture) : nullptr;
    SetObject(kRWNativePicture, native, true);
    // The host picture was only a step between the data and the native picture, and NewHostPicture
    // hands it over to its caller, so it is disposed of here.
    if (picture && host.disposePicture) host.disposePicture(picture);
  }
}

// Makes a new picture that the caller must dispose of; the value itself does not change.
void* RWValue::NewHostPicture() const {
  const RWHostPictureServices& host = HostPictureServices();
  if (mKind == kRWHostPicture) {
    return (mPayload.p && host.duplicatePicture) ? host.duplicatePicture(mPayload.p) : nullptr;
  }
  if (!IsPictureData(mKind) || mSize == 0) return nullptr;
  if (mKind == kRWPictureData) {
    return host.convertPictureData ? host.convertPictureData(mPayload.p, mSize) : nullptr;
  }
  return host.createPicture ? host.createPicture(mPayload.p, mSize) : nullptr;
}
