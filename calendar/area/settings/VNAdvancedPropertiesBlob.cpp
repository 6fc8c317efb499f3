// The 'CALS' blob of the stored settings: the magic "CALS", an int16 version, then the fields of
// kBlobFields that the version carries, back to back: int16 big-endian, byte flags as one byte,
// names as a length byte and that many bytes in the system code page. Versions 3 to 6 are read,
// version 6 is written.
//
// Reader and writer keep their cursor and their sticky error in a local object, so a read or
// write never sees another's state. Once the error is set nothing more is read or written.
#include <cstdlib>
#include <cstring>

#include "area/settings/StQbHandle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "area/settings/VNSettingFields.h"

namespace {

constexpr char kMagic[4] = {'C', 'A', 'L', 'S'};
constexpr int32_t kHeaderSize = 6;  // magic and version
// The writer's first guess; names push a blob past it, and the handle grows to fit.
constexpr int32_t kInitialWriteSize = 2000;

class CALSReader {
 public:
  CALSReader(const uint8_t* data, int32_t size) : mData(data), mSize(size) {}

  // True when nothing failed and every byte was read.
  bool Complete() const { return !mError && mCursor == mSize; }

  bool Magic() {
    const uint8_t* p = Take(sizeof kMagic);
    return p != nullptr && std::memcmp(p, kMagic, sizeof kMagic) == 0;
  }
  uint8_t Byte() {
    const uint8_t* p = Take(1);
    return p != nullptr ? p[0] : 0;
  }
  int16_t Short() {
    const uint8_t* p = Take(2);
    return p != nullptr ? static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])) : 0;
  }
  // A counted name. A 0 byte ends the name: every later use of a name reads it up to its first
  // 0, and the writer writes it that way, so the record holds what it would write back.
  void Name(XF::UString& out) {
    const uint8_t* count = Peek(1);
    const uint8_t* p = count != nullptr ? Take(1 + count[0]) : nullptr;
    if (p == nullptr || p[0] == 0) {
      out.Clear();
      return;
    }
    const char* text = reinterpret_cast<const char*>(p + 1);
    const void* zero = std::memchr(text, 0, p[0]);
    const auto length = zero != nullptr ? static_cast<const char*>(zero) - text : p[0];
    out.SetNativeText(text, static_cast<int32_t>(length));
  }

 private:
  // The next n bytes, or null (setting the error, consuming nothing) when they are not there.
  const uint8_t* Peek(int32_t n) {
    if (mError || n > mSize - mCursor) {
      mError = true;
      return nullptr;
    }
    return mData + mCursor;
  }
  const uint8_t* Take(int32_t n) {
    const uint8_t* p = Peek(n);
    if (p != nullptr) mCursor += n;
    return p;
  }

  const uint8_t* mData;
  int32_t mSize;
  int32_t mCursor = 0;
  bool mError = false;
};

constexpr size_t kMaxNameBytes = 255;

// The bytes the first units of the name take in the system code page, up to a 0 byte (where a
// written name ends).
size_t NativeLength(const XF::UString& name, int32_t units) {
  char* native = XF::UTF16ToNative(name.Data(), units);
  const size_t length = native != nullptr ? std::strlen(native) : 0;
  std::free(native);
  return length;
}

// The most units from the start of the name whose conversion fits in 255 bytes, never the first
// half of a surrogate pair alone. The conversion grows with the units taken, so a binary search
// finds them.
int32_t UnitsThatFit(const XF::UString& name) {
  int32_t low = 0;  // fits
  int32_t high = name.Length();  // does not fit
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    if (NativeLength(name, middle) <= kMaxNameBytes) {
      low = middle;
    } else {
      high = middle;
    }
  }
  if (low > 0 && name.Data()[low - 1] >= 0xD800 && name.Data()[low - 1] <= 0xDBFF) --low;
  return low;
}

class CALSWriter {
 public:
  CALSWriter() : mHandle(qb_NewHandle(kInitialWriteSize)) {}

  bool Started() const { return mHandle.get() != nullptr; }

  void Bytes(const void* bytes, int32_t count) {
    if (mError) return;
    if (mPosition + count > qb_GetHandleSize(mHandle.get()) &&
        qb_SetHandleSize(mHandle.get(), mPosition + count) != qbNoErr) {
      mError = true;
      return;
    }
    std::memcpy(*mHandle.get() + mPosition, bytes, static_cast<size_t>(count));
    mPosition += count;
  }
  void Byte(uint8_t value) { Bytes(&value, 1); }
  void Short(int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
    Bytes(bytes, 2);
  }
  // The name in the system code page behind its count, at most 255 bytes; 0 for an empty name.
  // A longer name is cut before the first character that does not fit whole: on a code page of
  // several bytes per character, a cut through a character would read back as a replacement
  // character, and the name would change again each time the settings are written.
  void Name(const XF::UString& name) {
    if (mError) return;
    unsigned char* counted = nullptr;
    try {
      counted = name.NewPascalString();
      if (counted != nullptr && counted[0] == kMaxNameBytes && NativeLength(name, name.Length()) > kMaxNameBytes) {
        std::free(counted);
        counted = nullptr;
        const XF::UString fitting = name.Substring(0, UnitsThatFit(name));
        counted = fitting.NewPascalString();
      }
    } catch (int32_t) {  // the text conversion's bare memory error
      std::free(counted);
      mError = true;
      return;
    }
    if (counted == nullptr) {
      Byte(0);
      return;
    }
    Bytes(counted, 1 + counted[0]);
    std::free(counted);
  }

  // The handle cut to what was written, or null after an error.
  QbHandle Finish() {
    if (mError || qb_SetHandleSize(mHandle.get(), mPosition) != qbNoErr) return nullptr;
    return mHandle.Release();
  }

 private:
  StQbHandle mHandle;
  int32_t mPosition = 0;
  bool mError = false;
};

}  // namespace

bool VNAdvancedProperties::ReadBlob(const void* data, int32_t size) {
  if (data == nullptr || size < kHeaderSize) return false;
  CALSReader reader(static_cast<const uint8_t*>(data), size);
  if (!reader.Magic()) return false;
  const int16_t version = reader.Short();
  if (version < kOldestSettingsBlobVersion || version > kSettingsBlobVersion) return false;
  for (size_t i = 0; i < kBlobFieldCount; ++i) {
    const VNBlobField& entry = kBlobFields[i];
    if (entry.sinceVersion > version) continue;
    const VNSettingField& f = entry.field;
    switch (f.kind) {
      case VNSettingField::Kind::Byte: this->*f.byteMember = reader.Byte(); break;
      case VNSettingField::Kind::Short: this->*f.shortMember = reader.Short(); break;
      case VNSettingField::Kind::Name: reader.Name(this->*f.nameMember); break;
    }
  }
  return reader.Complete();
}

QbHandle VNAdvancedProperties::WriteBlob() const {
  CALSWriter writer;
  if (!writer.Started()) return nullptr;
  writer.Bytes(kMagic, sizeof kMagic);
  writer.Short(kSettingsBlobVersion);
  for (size_t i = 0; i < kBlobFieldCount; ++i) {
    const VNSettingField& f = kBlobFields[i].field;
    switch (f.kind) {
      case VNSettingField::Kind::Byte: writer.Byte(this->*f.byteMember); break;
      case VNSettingField::Kind::Short: writer.Short(this->*f.shortMember); break;
      case VNSettingField::Kind::Name: writer.Name(this->*f.nameMember); break;
    }
  }
  return writer.Finish();
}
