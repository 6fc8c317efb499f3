// Helpers of the settings tests: the golden blobs, a record's blob as bytes, text conversions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "area/StQbHandle.h"
#include "area/VNAdvancedProperties.h"

namespace settings_test {

using Bytes = std::vector<uint8_t>;

inline std::string GoldenPath(const std::string& name) {
  return std::string(TK_SOURCE_DIR) + "/tests/calendar_area/settings_golden/" + name;
}

inline Bytes Golden(const std::string& name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the dialog shows for settings_v6_all_changed.cals: variable name to value text (UTF-8).
inline std::map<std::string, std::string> AllChangedVariables() {
  std::ifstream in(GoldenPath("settings_v6_all_changed.txt"));
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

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
