#include "Framework/XError.h"

#include <cstdlib>
#include <cstring>

#include "Framework/UString.h"

namespace XF {

namespace {

char16_t* CopyOf(const char16_t* text) {
  char16_t* copy = nullptr;
  DuplicateUTF16(text, &copy);
  return copy;
}

}  // namespace

XError::XError(const char* assertion, const char* whereFile, int32_t line)
    : kind(0), code(kAssertCode), where(whereFile) {
  UString text;
  text.SetCString("^5\r\rSource file '^2', line ^6");
  UString lineText;
  lineText.Format("%d", static_cast<int>(line));
  UString marker;
  marker.SetCString("^6");
  text.ReplaceAll(marker, lineText);
  UString assertionText;
  if (assertion) {
    assertionText.SetNativeText(assertion, static_cast<int32_t>(std::strlen(assertion)));
  }
  marker.SetCString("^5");
  text.ReplaceAll(marker, assertionText);
  message = CopyOf(text.Data());
}

XError XError::AllocationFailure() {
  XError e;
  e.kind = 1;
  e.code = kMemFullErr;
  e.where = "StPointerBlock::Allocate";
  return e;
}

XError::XError(const XError& other)
    : kind(other.kind), code(other.code), where(other.where), message(CopyOf(other.message)) {}

XError& XError::operator=(const XError& other) {
  if (this != &other) {
    char16_t* copy = CopyOf(other.message);
    std::free(message);
    message = copy;
    kind = other.kind;
    code = other.code;
    where = other.where;
  }
  return *this;
}

XError::~XError() { std::free(message); }

}  // namespace XF
