// The golden 'CALS' blobs of the settings tests and what the dialog shows for the one with every
// setting changed; shared by the in-process tests and those through the loaded module.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

}  // namespace settings_test
