// RWValue: the tagged value that every property passes through. A value carries its payload
// inline (numbers) or as a pointer (texts, pictures, objects) and knows whether it owns what the
// pointer points to. Conversions between the scalar kinds happen in place, so reading a value
// through a getter may change its kind.
#pragma once

#include <cstdint>

#include "Framework/UString.h"

enum RWValueKind : int32_t {
  kRWEmpty = 0,
  kRWBool = 1,
  kRWLong = 2,
  kRWReal = 3,
  kRWText = 4,         // 0-terminated UTF-8
  kRWUTF16 = 5,        // 0-terminated UTF-16
  kRWDateTime = 6,     // seconds since 1970-01-01 00:00:00 UTC
  kRWDate = 7,         // day | month << 5 | year << 9; 0 means no date
  kRWTime = 8,         // seconds
  kRWNativePicture = 9,
  kRWObject = 10,
  kRWHostPicture = 11,
  kRWPictureData = 12,  // data the host converts into a picture
  kRWPictureFile = 13,  // 13-18: picture file data (the calendar loads its PNG pictures as 16)
  kRWPictureFileLast = 18
};

// Base of objects a value can hold (kinds 9 and 10): deleted through the virtual destructor.
class RWValueObject {
 public:
  virtual ~RWValueObject() = default;
};

class RWValue {
 public:
  RWValue() = default;
  RWValue(const RWValue&) = delete;
  RWValue& operator=(const RWValue&) = delete;
  ~RWValue() { Clear(); }

  // Frees an owned payload; the value becomes empty.
  void Clear();
  // Borrowing copy of other (never owned).
  void Assign(const RWValue& other);

  void SetLong(int32_t value) { Reset(kRWLong); mPayload.l = value; }
  void SetReal(double value) { Reset(kRWReal); mPayload.d = value; }
  void SetText(const char* text, bool owned) { SetPointer(kRWText, const_cast<char*>(text), owned); }
  // An owned 8-bit text holding a heap copy of text (null reads as empty).
  void SetTextCopy(const char* text);
  void SetUTF16(const char16_t* text, bool owned) {
    SetPointer(kRWUTF16, const_cast<char16_t*>(text), owned);
  }
  void SetDateTime(int32_t seconds) { Reset(kRWDateTime); mPayload.l = seconds; }
  void SetDate(int32_t day, int32_t month, int32_t year);
  void SetTime(int32_t seconds) { Reset(kRWTime); mPayload.l = seconds; }
  void SetObject(int32_t kind, RWValueObject* object, bool owned) { SetPointer(kind, object, owned); }
  void SetHostPicture(void* picture, bool owned) { SetPointer(kRWHostPicture, picture, owned); }
  // Picture data of kind 12 to 18: a malloc'd buffer and its size.
  void SetPictureData(int32_t kind, void* data, int64_t size, bool owned);
  int32_t SetBool(int32_t flag);

  bool ConvertTo(int32_t kind);

  bool GetBool(bool& out);
  bool GetLong(int32_t& out, int64_t min, int64_t max);
  bool GetReal(double& out, double min, double max);
  bool GetUTF16Copy(char16_t** cell);
  bool GetUString(XF::UString& out);
  bool GetColor(uint32_t& out);
  int32_t GetEnumIndex(const char* const* names);
  bool GetDate(int16_t& day, int16_t& month, int16_t& year);

  void MakeNativePicture();
  void* NewHostPicture() const;

  int32_t Kind() const { return mKind; }
  bool IsOwned() const { return mOwned; }
  int32_t Long() const { return mPayload.l; }
  double Real() const { return mPayload.d; }
  const char* Text() const { return static_cast<const char*>(mPayload.p); }
  const char16_t* UTF16() const { return static_cast<const char16_t*>(mPayload.p); }
  void* Pointer() const { return mPayload.p; }
  int64_t Size() const { return mSize; }

 private:
  void Reset(int32_t kind) {
    Clear();
    mKind = kind;
    mPayload.p = nullptr;
    mSize = 0;
  }
  void SetPointer(int32_t kind, void* p, bool owned) {
    Reset(kind);
    mPayload.p = p;
    mOwned = owned;
  }
  bool ToBool();
  bool ToLong();
  bool ToReal();
  bool ToText();
  bool ToUTF16();
  bool FromNumber(int32_t kind);

  int32_t mKind = kRWEmpty;
  bool mOwned = false;
  union Payload {
    int32_t l;
    double d;
    void* p;
  } mPayload{};
  int64_t mSize = 0;
};
