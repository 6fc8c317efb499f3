// Helpers of the settings tests: the golden blobs, a record's blob as bytes, text conversions.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "area/settings/StQbHandle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "settings_golden.h"

namespace settings_test {

inline std::unique_ptr<VNAdvancedProperties> DefaultRecord() {
  auto record = std::make_unique<VNAdvancedProperties>();
  record->SetDefaults();
  return record;
}

// A defaulted record read from the bytes; null when the read fails.
inline std::unique_ptr<VNAdvancedProperties> Read(const Bytes& bytes) {
  auto record = DefaultRecord();
  if (!record->ReadBlob(bytes.data(), static_cast<int32_t>(bytes.size()))) return nullptr;
  return record;
}

// The record's blob; empty when no blob was written.
inline Bytes Written(const VNAdvancedProperties& record) {
  const StQbHandle handle(record.WriteBlob());
  if (handle.get() == nullptr) return {};
  const auto* data = reinterpret_cast<const uint8_t*>(*handle.get());
  return Bytes(data, data + qb_GetHandleSize(handle.get()));
}

inline std::string Utf8(const XF::UString& text) {
  char* copy = text.NewUTF8Copy();
  std::string out = copy != nullptr ? copy : "";
  std::free(copy);
  return out;
}

inline XF::UString UString(const std::string& utf8) {
  XF::UString out;
  out.SetUTF8(utf8.c_str(), -1);
  return out;
}

}  // namespace settings_test
