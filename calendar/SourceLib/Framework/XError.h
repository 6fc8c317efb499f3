// XF::XError: the exception of failed assertions and failed scoped allocations. A failed string
// growth throws the bare code XF::kMemFullErr instead. Only the plug-in's entry routines catch them.
#pragma once

#include <cstdint>

namespace XF {

// The error code of every allocation failure, thrown bare by string growth.
constexpr int32_t kMemFullErr = -108;
// The four-character code of a failed assertion.
constexpr int32_t kAssertCode = 0x61737274;  // 'asrt'

class XError {
 public:
  // An assertion: message "^5\r\rSource file '^2', line ^6" with the line and the assertion
  // text (read in the system code page) filled in; `where` is the source file (not owned).
  XError(const char* assertion, const char* where, int32_t line);
  // The failure of a scoped allocation: kind 1, code -108, where "StPointerBlock::Allocate".
  static XError AllocationFailure();

  XError(const XError& other);
  XError& operator=(const XError& other);
  ~XError();

  uint8_t kind = 0;             // 0 assertion, 1 allocation failure
  int32_t code = 0;             // 'asrt' or -108
  const char* where = nullptr;  // source file, or "StPointerBlock::Allocate"
  char16_t* message = nullptr;  // owned, 0-terminated, or null

 private:
  XError() = default;
};

}  // namespace XF
