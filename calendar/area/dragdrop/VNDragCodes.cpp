/*
 * Splits a bar-joined text into drag codes and tests whether two code lists share one, stopping at
 * the first equal pair.
 */
#include "area/dragdrop/VNDragCodes.h"

bool DragCodesEqual(const XF::UString& a, const XF::UString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  return XF::CompareUTF16(a.Data(), a.Length(), b.Data(), b.Length(), XF::kCompareExact) == 0;
}

bool AnyDragCodeMatches(const std::vector<XF::UString>& source, const RWArray<XF::UString>& destination) {
  for (const XF::UString& code : source)
    for (const XF::UString* wanted : destination)
      if (wanted != nullptr && DragCodesEqual(code, *wanted)) return true;
  return false;
}

std::vector<XF::UString> SplitDragCodes(const char16_t* text, int32_t length) {
  std::vector<XF::UString> codes;
  if (text == nullptr || length <= 0) return codes;
  int32_t end = 0;
  while (end < length && text[end] != 0) ++end;
  int32_t start = 0;
  // Running i up to end itself closes the last code without a bar: "a||b" gives "a" at i = 1, an
  // empty code at 2 and "b" at 4.
  for (int32_t i = 0; i <= end; ++i) {
    if (i < end && text[i] != u'|') continue;
    if (i == end && start == end) break;  // a bar at the end (or an empty text) adds no code
    XF::UString code;
    code.SetUTF16(text + start, i - start);
    codes.push_back(std::move(code));
    start = i + 1;
  }
  return codes;
}
