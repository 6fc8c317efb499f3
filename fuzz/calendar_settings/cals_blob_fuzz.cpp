// Fuzz target of the 'CALS' settings blob reader: any bytes are read into a defaulted record
// without a crash or a leak; an accepted blob written again reads back to the same record (its
// blob writes the same bytes); an accepted version 6 blob writes back byte for byte, names
// holding a 0 byte cut there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "area/settings/StQbHandle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "area/settings/VNSettingFields.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const VNAdvancedProperties& record) {
  const StQbHandle handle(record.WriteBlob());
  if (handle.get() == nullptr) {
    std::fprintf(stderr, "an accepted record wrote no blob\n");
    std::abort();
  }
  const auto* data = reinterpret_cast<const uint8_t*>(*handle.get());
  return Bytes(data, data + qb_GetHandleSize(handle.get()));
}

// An accepted version 6 blob as the writer gives it back: each name cut at its first 0 byte.
Bytes CutAtZero(const uint8_t* data) {
  Bytes out(data, data + 6);
  size_t at = 6;
  for (size_t i = 0; i < kBlobFieldCount; ++i) {
    switch (kBlobFields[i].field.kind) {
      case VNSettingField::Kind::Byte: out.push_back(data[at++]); break;
      case VNSettingField::Kind::Short: out.insert(out.end(), data + at, data + at + 2); at += 2; break;
      case VNSettingField::Kind::Name: {
        const size_t length = data[at];
        size_t kept = 0;
        while (kept < length && data[at + 1 + kept] != 0) ++kept;
        out.push_back(static_cast<uint8_t>(kept));
        out.insert(out.end(), data + at + 1, data + at + 1 + kept);
        at += 1 + length;
        break;
      }
    }
  }
  return out;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  VNAdvancedProperties record;
  record.SetDefaults();
  if (!record.ReadBlob(data, static_cast<int32_t>(size))) return 0;

  const Bytes written = Written(record);
  VNAdvancedProperties again;
  again.SetDefaults();
  if (!again.ReadBlob(written.data(), static_cast<int32_t>(written.size())))
    Fail("a written blob does not read");
  if (Written(again) != written) Fail("a written blob reads back to another record");
  if (data[4] == 0 && data[5] == kSettingsBlobVersion && written != CutAtZero(data))
    Fail("an accepted version 6 blob writes back other bytes");
  return 0;
}
