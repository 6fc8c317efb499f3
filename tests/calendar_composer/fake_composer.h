// A page composer with made-up metrics that records what it is asked to draw, for layout and
// drawing tables. Every character is size / 2 wide (an ellipsis too), except digits, which are
// as wide as their value whatever the size; ascent is 0.8 x size, descent 0.2 x size, no leading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/PSPropertyInfo.h"
#include "core/RWPageComposer.h"
#include "core/RWStyle.h"
#include "core/RWTFPrintText.h"

namespace composertest {

struct DrawnString {
  std::u16string text;
  float x;
  float y;
  double size;
  int32_t bits;
  uint32_t colour;
};

class FakeComposer : public RWPageComposer {
 public:
  explicit FakeComposer(int32_t mode = kComposerPicture) : RWPageComposer(mode) {}

  static double CharWidth(char16_t c, double size) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c == u'\r' || c == u'\n') return 0;
    return size / 2;
  }

  void DrawLine(float, float, float, float, float, const uint32_t&, float, float) override {}
  void DrawRect(const RWRect& r, float, bool, const uint32_t&, bool fill, const uint32_t& fillColour, float,
                float) override {
    if (fill) fills.push_back({r, fillColour});
  }
  void DrawRoundRect(const RWRect&, float, bool, const uint32_t&, bool, const uint32_t&, float) override {}
  void DrawOval(const RWRect&, float, bool, const uint32_t&, bool, const uint32_t&, float, float) override {}
  void DrawTriangle(const double*, const double*, const double*, float, bool, const uint32_t&, bool,
                    const uint32_t&, float, float) override {}
  void PreparePicture(RWRect&, const RWValue&, int, RWPictData**, bool) override {}
  void DrawPicture(const RWRect&, const RWValue&, int, RWPictData**, bool) override {}
  RWStateToken PushClip(const RWRect& clip) override {
    clips.push_back(clip);
    return ++depth;
  }
  void PopClip(RWStateToken& token) override {
    if (token) --depth;
    token = 0;
  }
  void MultiplyTransform(const float m[6]) override { transforms.push_back({m[0], m[1], m[2], m[3], m[4], m[5]}); }
  double MeasureString(const char16_t* text, int length, const RWStyle* style, double* ascent, double* descent,
                       double* leading) override {
    const double size = style->GetSize();
    *ascent = 0.8 * size;
    *descent = 0.2 * size;
    *leading = 0;
    ++measureCalls;
    measuredChars += length;
    double w = 0;
    for (int i = 0; i < length; ++i) w += CharWidth(text[i], size);
    return w;
  }
  double GetFontMetrics(const RWStyle* style) override { return 0.8 * style->GetSize(); }
  void DrawString(const char16_t* text, int length, float x, float y, const RWStyle* style) override {
    drawn.push_back({std::u16string(text, static_cast<size_t>(length)), x, y, style->GetSize(), style->GetQDStyle(),
                     style->GetTextColor()});
  }

  struct Fill {
    RWRect rect;
    uint32_t colour;
  };
  std::vector<DrawnString> drawn;
  std::vector<RWRect> clips;
  std::vector<std::vector<float>> transforms;
  std::vector<Fill> fills;
  RWStateToken depth = 0;
  int64_t measureCalls = 0;
  int64_t measuredChars = 0;
};

// A standalone paragraph style with the given size.
struct TestStyle {
  RWStyle style{nullptr, nullptr};
  explicit TestStyle(double size = 10) { SetReal("size", size); }
  void SetReal(const char (&code)[5], double value) {
    RWValue v;
    v.SetReal(value);
    style.SetProperty(PSCode(code), v);
  }
  void SetLong(const char (&code)[5], int32_t value) {
    RWValue v;
    v.SetLong(value);
    style.SetProperty(PSCode(code), v);
  }
  void SetBool(const char (&code)[5], bool on) {
    RWValue v;
    v.SetBool(on ? 1 : 0);
    style.SetProperty(PSCode(code), v);
  }
};

inline std::u16string U(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }
inline std::string A(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : (c == 0x2026 ? '~' : '?');
  return out;
}

// The visible text of each line.
inline std::vector<std::string> LineTexts(const RWTFPrintText& t) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.LineCount(); ++i) {
    const TFLine* line = t.Line(i);
    std::u16string s;
    for (int32_t k = line->firstWord; k < line->firstWord + line->wordCount; ++k) {
      const TFWord* w = t.Word(k);
      s.append(t.Text() + w->start, static_cast<size_t>(w->visibleLength));
    }
    out.push_back(A(s));
  }
  return out;
}

}  // namespace composertest
