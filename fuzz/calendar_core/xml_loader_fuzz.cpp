// Fuzz target of the property-object XML loader: arbitrary bytes assigned to a style's ' xml'
// property, read back, and assigned again. Malformed input must leave the style as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/VNStyleList.h"

namespace {

std::string Xml(RWStyle& style) {
  RWValue v;
  style.GetProperty(PSCode(" xml"), v, 0);
  return v.Text() ? v.Text() : "";
}

bool Assign(RWStyle& style, const std::string& text) {
  RWValue v;
  v.SetText(text.c_str(), false);
  return style.SetProperty(PSCode(" xml"), v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    // The loader reports parse errors on standard output; keep the fuzzer's output readable.
    return std::freopen("/dev/null", "w", stdout) != nullptr;
  }();
  (void)quiet;

  RWStyle* base = GetDefaultStyle(6);
  RWStyle style(gVNDefaultStyles, nullptr);
  style.CopyFrom(*base);
  const std::string before = Xml(style);

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!Assign(style, text)) {
    if (Xml(style) != before) {
      std::fprintf(stderr, "refused input changed the style:\n%s%s", before.c_str(), Xml(style).c_str());
      std::abort();
    }
    return 0;
  }
  // Whatever loaded prints as a document that loads again to the same print (a loaded style
  // never inherits, so everything it holds is printed).
  const std::string printed = Xml(style);
  RWStyle again(gVNDefaultStyles, nullptr);
  if (!Assign(again, printed) || Xml(again) != printed) {
    std::fprintf(stderr, "printed form does not load back:\n%s%s", printed.c_str(), Xml(again).c_str());
    std::abort();
  }
  style.GetFont();
  style.GetBackColor();
  return 0;
}
