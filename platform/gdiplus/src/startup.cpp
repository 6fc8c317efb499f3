// GdiplusStartup and GdiplusShutdown: start-ups are counted, and objects can be made only while
// at least one start-up is active (as on the platform, where using GDI+ before start-up fails).
#include "gdip_internal.h"

namespace {
int gStartups = 0;
ULONG_PTR gNextToken = 1;
}  // namespace

bool tkgdip::detail::Started() { return gStartups > 0; }

extern "C" GpStatus WINGDIPAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                              GdiplusStartupOutput* output) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  // No background thread exists here, so the notification hooks are never needed.
  if (output != nullptr) *output = GdiplusStartupOutput{nullptr, nullptr};
  ++gStartups;
  *token = gNextToken++;
  return Ok;
}

extern "C" void WINGDIPAPI GdiplusShutdown(ULONG_PTR token) {
  if (token != 0 && gStartups > 0) --gStartups;
}
