// One word of a laid-out text: its style, its measured size, and the searches for how much of it
// fits a width. The searches start from the width the average character suggests and then close
// in, so fitting part of a very long word measures only strings about as long as the part that
// fits, a few times, instead of once per character. Each trial measures its piece alone, as it
// will be drawn; the GDI+ stand-in answers a piece of a word it has just measured whole from that
// word's one layout wherever the piece shapes alone as it does inside the word, so a long word is
// shaped about once, and the trials (and so the breaks) stay those of pieces measured alone.
#include <algorithm>
#include <cmath>

#include "core/PSPropertyInfo.h"
#include "core/RWTFPrintText.h"
#include "core/TFWordClusters.h"

namespace {

const char16_t kEllipsis[] = {0x2026, 0};

// The largest n in [lo, hi] for which fits(n) holds, given fits(lo) holds, fits(hi + 1) does not,
// and fits is monotone (true up to some n, false after). guess is where to start looking.
template <class Fits>
int32_t LargestFitting(int32_t lo, int32_t hi, int32_t guess, Fits fits) {
  if (hi <= lo) return lo;
  if (guess <= lo) guess = lo + 1;
  if (guess > hi) guess = hi;
  int32_t top = hi + 1;  // known not to fit
  if (fits(guess)) {
    lo = guess;
    for (int32_t step = 1; lo + step < top; step *= 2) {
      if (!fits(lo + step)) {
        top = lo + step;
        break;
      }
      lo += step;
    }
  } else {
    top = guess;
    for (int32_t step = 1; top - step > lo; step *= 2) {
      if (fits(top - step)) {
        lo = top - step;
        break;
      }
      top -= step;
    }
  }
  while (top - lo > 1) {
    const int32_t mid = lo + (top - lo) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      top = mid;
    }
  }
  return lo;
}

}  // namespace

TFWord::TFWord(int32_t start_, int32_t length_, RWStyle* paragraphStyle)
    : start(start_), length(length_), visibleLength(length_), style(nullptr, nullptr) {
  if (paragraphStyle == nullptr) return;
  if (paragraphStyle->Flags() & kStyleInherits) {
    style.CopyFrom(*paragraphStyle);
    return;
  }
  // Inherit from the paragraph style: through its container by id, or from it directly.
  style.SetContainer(paragraphStyle->Container());
  style.SetBaseId(paragraphStyle->Id());
  style.SetFlags(kStyleInherits);
  if (paragraphStyle->Container() == nullptr) {
    style.SetParentStyle(paragraphStyle);
    style.SetFlags(kStyleInherits | kStyleParentIsStyle);
  }
}

double TFWord::PrefixWidth(RWPageComposer* composer, const char16_t* text, int32_t n) {
  if (n <= 0) return 0;
  double a = 0, d = 0, l = 0;
  return composer->MeasureString(text + start, n, &style, &a, &d, &l) * style.GetHScale();
}

double TFWord::SuffixWidth(RWPageComposer* composer, const char16_t* text, int32_t from) {
  const int32_t n = visibleLength - from;
  if (n <= 0) return 0;
  double a = 0, d = 0, l = 0;
  return composer->MeasureString(text + start + from, n, &style, &a, &d, &l) * style.GetHScale();
}

double TFWord::Measure(RWPageComposer* composer, const char16_t* text) {
  double fontAscent = 0, fontDescent = 0, leading = 0;
  const bool screen = composer->IsScreen();
  widthEstimated = 0;
  if (visibleLength > 0) {
    width = composer->MeasureString(text + start, visibleLength, &style, &fontAscent, &fontDescent, &leading) *
            style.GetHScale();
    if (screen) width = std::ceil(width);
  } else {
    composer->MeasureString(text + start, length, &style, &fontAscent, &fontDescent, &leading);
    width = 0;
  }
  const double shift = style.GetBaseLineShift();
  if (screen) {
    ascent = std::ceil(shift + fontAscent);
    height = std::ceil(fontDescent) + ascent;
  } else {
    ascent = shift + fontAscent;
    height = fontAscent + fontDescent;
  }
  return height;
}

int32_t TFWord::FitFromEnd(RWPageComposer* composer, const char16_t* text, double maxWidth) {
  lastPrefixLength = -1;
  if (visibleLength <= 0 || !(width > maxWidth)) return 0;
  const double average = width / visibleLength;
  const int32_t guess = average > 0 ? static_cast<int32_t>(std::min<double>(maxWidth / average, visibleLength)) : 1;
  // Prefixes of 1 to visibleLength - 1 characters; 0 characters when not even one fits.
  int32_t lastLength = -1;
  double lastWidth = 0;
  const int32_t n = LargestFitting(0, visibleLength - 1, guess, [&](int32_t k) {
    if (k == 0) return true;
    const double w = PrefixWidth(composer, text, k);
    if (!(w > maxWidth)) lastLength = k, lastWidth = w;
    return !(w > maxWidth);
  });
  // The cut moves back to the start of the character it would part.
  int32_t whole = n;
  while (whole > 0 && tfcluster::CutsCharacter(text + start, whole)) --whole;
  // Keep the width of the prefix that fits: a split word takes it as its own.
  lastPrefixLength = whole == lastLength ? whole : -1;
  lastPrefixWidth = lastWidth;
  return visibleLength - whole;
}

int32_t TFWord::FitFromFront(RWPageComposer* composer, const char16_t* text, double* room) {
  if (visibleLength <= 0 || !(width > *room)) {
    *room = 0;
    return 0;
  }
  // Keeping k characters from the end; dropping all of them leaves width 0, which always ends
  // the search.
  const double limit = *room;
  const double average = width / visibleLength;
  const int32_t guess = average > 0 ? static_cast<int32_t>(std::min<double>(limit / average, visibleLength)) : 1;
  const int32_t kept = LargestFitting(0, visibleLength - 1, guess, [&](int32_t k) {
    return k == 0 || !(SuffixWidth(composer, text, visibleLength - k) > limit);
  });
  int32_t dropped = visibleLength - kept;
  // The cut moves on to the end of the character it would part.
  while (dropped < visibleLength && tfcluster::CutsCharacter(text + start, dropped)) ++dropped;
  *room = width - SuffixWidth(composer, text, dropped);
  return dropped;
}

double TFWord::EllipsisWidth(RWPageComposer* composer) {
  double a = 0, d = 0, l = 0;
  const double w = composer->MeasureString(kEllipsis, 1, &style, &a, &d, &l) * style.GetHScale();
  return composer->IsScreen() ? std::ceil(w) : w;
}

void TFWord::ApplyTag(int code, double size, int sign, int styleBits, const uint32_t* colour,
                      const XF::UString* fontName) {
  RWValue v;
  auto setBool = [&](const char (&c)[5], bool on) {
    v.SetBool(on ? 1 : 0);
    style.SetProperty(PSCode(c), v);
  };
  auto setFont = [&] {
    if (fontName == nullptr || fontName->IsEmpty()) return;
    v.SetUTF16(fontName->Data(), false);
    style.SetProperty(PSCode("fnam"), v);
  };
  auto setColour = [&] {
    if (colour == nullptr) return;
    v.SetLong(static_cast<int32_t>(*colour));
    style.SetProperty(PSCode("tclr"), v);
  };
  auto setSize = [&] {
    const double current = style.GetSize();
    double s = size;
    if (sign == '+') {
      s = current + current * 0.25 * size;
    } else if (sign == '-') {
      s = current - current * 0.25 * size;
      if (s < 5) s = 5;
    }
    if (s > 4 && s != current) {
      v.SetReal(s);
      style.SetProperty(PSCode("size"), v);
    }
  };
  switch (code) {
    case kTagBold: setBool("styB", true); return;
    case kTagItalic: setBool("styI", true); return;
    case kTagUnderline: setBool("styU", true); return;
    case kTagStrike: setBool("styS", true); return;
    case kTagFont: setFont(); return;
    case kTagColour: setColour(); return;
    case kTagSize: setSize(); return;
    default: break;
  }
  if (!(code & kTagStyleList)) return;
  if (code & kListFamily) setFont();
  if (code & kListSize) setSize();
  if (code & kListWeight) setBool("styB", styleBits & 1);
  if (code & kListStyle) setBool("styI", styleBits & 2);
  if (code & kListDecoration) {
    setBool("styU", styleBits & 4);
    setBool("styS", styleBits & 8);
  }
  if (code & kListColour) setColour();
}
