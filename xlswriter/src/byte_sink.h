// Where the bytes of a workbook's stream go as they are made: appended in order, with the odd
// rewrite of bytes handed over earlier (a position field filled in once it is known).
#pragma once
#include <cstddef>
#include <cstdint>

namespace xlswriter {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  [[nodiscard]] virtual bool Append(const uint8_t* data, size_t size) = 0;
  // Rewrites bytes already appended; the next Append goes on at the end.
  [[nodiscard]] virtual bool Overwrite(size_t at, const uint8_t* data, size_t size) = 0;
};

}  // namespace xlswriter
