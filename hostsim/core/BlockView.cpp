#include "BlockView.h"

namespace hostsim {

std::u16string BlockView::BufferText(const char16_t (&buffer)[256]) {
  std::u16string text;
  for (char16_t unit : buffer) {
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::string BlockView::string8() const {
  return std::string(reinterpret_cast<const char*>(block_.string8) + 1, block_.string8[0]);
}

int64_t BlockView::param(int n) const {
  switch (n) {
    case 1: return block_.param1;
    case 2: return block_.param2;
    case 3: return block_.param3;
    case 4: return block_.param4;
    default: return 0;
  }
}

}  // namespace hostsim
