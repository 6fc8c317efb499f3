// Read-only view of one host call block, through named accessors that copy each field out of the
// packed record. Blocks of the older interface are held in the tail of a current block.
#pragma once

#include <cstdint>
#include <string>

#include "PluginRecords.h"

namespace hostsim {

class BlockView {
 public:
  BlockView() = default;
  explicit BlockView(const HostCallBlock& block) : block_(block) {}

  std::u16string text1() const { return BufferText(block_.text1); }
  std::u16string text2() const { return BufferText(block_.text2); }
  PA_Unistring unistring() const { return block_.unistring; }
  HostPicture picture() const { return block_.picture; }
  void* pointer1() const { return block_.pointer1; }
  void* pointer2() const { return block_.pointer2; }
  int16_t table() const { return block_.table; }
  int16_t field() const { return block_.field; }
  int32_t record() const { return block_.record; }
  uint8_t option1() const { return block_.option1; }
  uint8_t option2() const { return block_.option2; }
  std::string string8() const;  // the length-prefixed 8-bit string
  void* handle() const { return block_.handle; }
  int16_t error() const { return block_.error; }
  int64_t param(int n) const;  // param1..param4; 0 for another n
  double real() const { return block_.real; }
  int16_t day() const { return block_.day; }
  int16_t month() const { return block_.month; }
  int16_t year() const { return block_.year; }
  int32_t longValue() const { return block_.longValue; }
  int16_t shortValue() const { return block_.shortValue; }
  uint8_t byteValue() const { return block_.byteValue; }
  int16_t fieldFlag() const { return block_.fieldFlag; }
  void* fieldHandle() const { return block_.fieldHandle; }
  uint8_t flag() const { return block_.flag; }
  int16_t criteriaCount() const { return block_.criteriaCount; }

  const HostCallBlock& raw() const { return block_; }

 private:
  static std::u16string BufferText(const char16_t (&buffer)[256]);
  HostCallBlock block_{};
};

}  // namespace hostsim
