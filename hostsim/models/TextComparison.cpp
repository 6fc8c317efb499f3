#include "TextComparison.h"

namespace hostsim {

namespace {

// The base letter of a Latin-1 letter, lower case: 'A'..'Z' and the accented letters of
// U+00C0..U+00FF fold to their plain lower-case letter.
char16_t Fold(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
  if (unit < 0xC0 || unit > 0xFF || unit == 0xD7 || unit == 0xF7) return unit;
  static const char kBase[] =
      "aaaaaaaceeeeiiiidnooooo ouuuuyts"   // U+00C0..U+00DF
      "aaaaaaaceeeeiiiidnooooo ouuuuyty";  // U+00E0..U+00FF
  const char base = kBase[unit - 0xC0];
  return base == ' ' ? unit : static_cast<char16_t>(base);
}

}  // namespace

int CompareTexts(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB,
                 ComparisonMode mode) {
  if (a == nullptr || lengthA < 0) lengthA = 0;
  if (b == nullptr || lengthB < 0) lengthB = 0;
  for (int64_t i = 0; i < lengthA && i < lengthB; ++i) {
    char16_t x = a[i], y = b[i];
    if (mode == ComparisonMode::IgnoreCaseAndAccents) {
      x = Fold(x);
      y = Fold(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (lengthA == lengthB) return 0;
  return lengthA < lengthB ? -1 : 1;
}

int CompareTexts(const std::u16string& a, const std::u16string& b, ComparisonMode mode) {
  return CompareTexts(a.data(), static_cast<int64_t>(a.size()), b.data(),
                      static_cast<int64_t>(b.size()), mode);
}

}  // namespace hostsim
