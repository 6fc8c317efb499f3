// Drawing a laid-out text into a box: clip, rotation, vertical alignment, line after line while
// they fit (resumable on the next box), and lines too wide for the box shortened with an ellipsis
// at their end, start or middle.
#include <algorithm>
#include <cmath>

#include "core/RWTFPrintText.h"

namespace {

const char16_t kEllipsis[] = {0x2026, 0};
constexpr double kPi = 3.14159265358979323846;

void MoveToCorner(RWRect& box, double top, double left) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  box.top = top;
  box.left = left;
  box.bottom = top + h;
  box.right = left + w;
}

// Whether every word of the line that leaves ink (not a space, tab or bare line break) lies
// within the width: blanks at the line's ends that reach past the box hide no text, so such a
// line is drawn whole, without an ellipsis.
bool InkWithin(const RWTFPrintText& text, int32_t first, int32_t last, double width) {
  for (int32_t i = first; i <= last; ++i) {
    const TFWord* w = text.Word(i);
    if (w->visibleLength <= 0 || w->space || w->tab) continue;
    if (w->x < 0 || w->x + w->width > width) return false;
  }
  return true;
}

// The ellipsis width of each word of a line, in the word's own style: words whose font and
// horizontal scale are those of the line's first word share its width, measured once, so that a
// line in one style measures the ellipsis once however many words it drops.
class EllipsisWidths {
 public:
  EllipsisWidths(RWPageComposer* composer, TFWord* first)
      : mComposer(composer), mFirst(first), mFirstWidth(first->EllipsisWidth(composer)) {}
  double Of(TFWord* w) const { return SameFont(w->style, mFirst->style) ? mFirstWidth : w->EllipsisWidth(mComposer); }

 private:
  static bool SameFont(const RWStyle& a, const RWStyle& b) {
    if (a.GetSize() != b.GetSize() || a.GetQDStyle() != b.GetQDStyle() || a.GetHScale() != b.GetHScale()) return false;
    const char16_t* x = a.GetFont();
    const char16_t* y = b.GetFont();
    if (x == nullptr || y == nullptr) return x == y;
    while (*x && *x == *y) ++x, ++y;
    return *x == *y;
  }

  RWPageComposer* mComposer;
  TFWord* mFirst;
  double mFirstWidth;
};

}  // namespace

int RWTFPrintText::Draw(RWPageComposer* composer, RWRect& box, bool stopBeforePartialLine, bool draw,
                        int ellipsisMode) {
  if (composer == nullptr) return nextLine;
  const double top = box.top, left = box.left;
  const double rotation = mStyle ? mStyle->GetRotation() : 0;
  float angle = 0;
  float m[6];
  auto rotate = [&] {
    angle = static_cast<float>(composer->RotationAngle(rotation));
    composer->PrepareTransform();
    RotationMatrix(m, box, angle);
  };

  if (draw) {
    RWStateToken token = composer->PushClip(box);
    if (rotation != 0) {
      rotate();
      composer->MultiplyTransform(m);
    }
    const double height = box.bottom - box.top;
    if (height >= totalHeight && nextLine == 0) {
      switch (mStyle ? mStyle->GetVAlign() : 0) {
        case 1: box.bottom = box.top + totalHeight; break;
        case 3: box.top = box.bottom - totalHeight; break;
        case 2: {
          const double d = (height - totalHeight) / 2;
          box.top += d;
          box.bottom -= d;
          break;
        }
        default: break;
      }
    }
    double filled = 0;
    const double room = box.bottom - box.top;
    for (int32_t i = nextLine; i < LineCount(); ++i) {
      const TFLine* line = Line(i);
      const bool fits = !(filled + line->height > room + 0.001);
      if (!fits && stopBeforePartialLine) break;
      DrawLine(composer, box, i, ellipsisMode);
      nextLine = i + 1;
      filled += line->advance;
      if (!fits) break;
    }
    consumedHeight += static_cast<float>(filled);
    composer->PopClip(token);
  } else {
    if (rotation != 0) rotate();
    box.right = box.left + boxWidth;
    double rest = totalHeight;
    if (nextLine != 0) {
      rest = 0;
      for (int32_t i = nextLine; i < LineCount(); ++i) rest += Line(i)->advance;
      if (nextLine < LineCount()) {
        const TFLine* last = Line(LineCount() - 1);
        rest -= last->advance - last->height;
      }
    }
    box.bottom = box.top + rest;
  }
  if (rotation != 0) {
    RotatedBounds(box, angle);
    MoveToCorner(box, top, left);
  }
  return nextLine;
}

void RWTFPrintText::DrawWord(RWPageComposer* composer, const TFWord* w, double x, double y, int32_t from) {
  const int32_t n = w->visibleLength - from;
  if (n <= 0) return;
  composer->DrawString(mText + w->start + from, n, static_cast<float>(x), static_cast<float>(y), &w->style);
}

void RWTFPrintText::DrawLine(RWPageComposer* composer, const RWRect& box, int lineIndex, int ellipsisMode) {
  const TFLine* line = Line(lineIndex);
  if (line == nullptr || line->wordCount <= 0 || !(line->width > 0)) return;
  const double W = box.right - box.left;
  const double y = box.top + line->baseline - consumedHeight;
  const int32_t first = line->firstWord;
  const int32_t last = first + line->wordCount - 1;

  // A line fits with the tolerance the layout fits words to lines with: a piece of a long word
  // that the layout took as fitting its line is drawn whole, not cut for an ellipsis that would
  // hide characters no other line shows.
  if (line->width <= W + kLineFitTolerance || ellipsisMode == kEllipsisNone || InkWithin(*this, first, last, W)) {
    for (int32_t i = first; i <= last; ++i) {
      const TFWord* w = Word(i);
      if (w->x + w->width < 0) continue;
      DrawWord(composer, w, box.left + w->x, y);
      if (w->x + w->width > W) break;
    }
    return;
  }

  // The ellipsis is drawn in the style of the word it cuts (p below), so the room it leaves the
  // text is the box less that word's ellipsis: words are dropped until the ones kept fit beside
  // it. In a line of one style that is W less the first word's ellipsis width; reckoned in the
  // first word's size, the wider ellipsis of a larger cut word (markup) would cover the cut
  // word's last characters.
  double total = 0;  // the words' widths as laid out (justified spaces included)
  for (int32_t i = first; i <= last; ++i) total += Word(i)->width;
  const EllipsisWidths ellipsis(composer, Word(first));
  const int32_t align = mStyle ? mStyle->GetHAlign() : 0;

  if (align == 0 || align == 1) {  // cut at the end
    int32_t p = last + 1;
    double r = total;
    double u = 0;
    do {
      r -= Word(--p)->width;
      u = ellipsis.Of(Word(p));
    } while (p > first && r > W - u);
    TFWord* pw = Word(p);
    for (int32_t i = first; i < p; ++i) DrawWord(composer, Word(i), box.left + Word(i)->x, y);
    const int32_t keep = pw->visibleLength - pw->FitFromEnd(composer, mText, W - u - r);
    if (keep > 0) {
      composer->DrawString(mText + pw->start, keep, static_cast<float>(box.left + pw->x), static_cast<float>(y),
                           &pw->style);
    }
    composer->DrawString(kEllipsis, 1, static_cast<float>(box.right - u), static_cast<float>(y), &pw->style);
    return;
  }

  if (align == 3 && ellipsisMode == kEllipsisStartForRight) {  // cut at the start
    int32_t p = first - 1;
    double r = total;
    double u = 0;
    do {
      r -= Word(++p)->width;
      u = ellipsis.Of(Word(p));
    } while (p < last && r > W - u);
    TFWord* pw = Word(p);
    composer->DrawString(kEllipsis, 1, static_cast<float>(box.left), static_cast<float>(y), &pw->style);
    double room = W - u - r;
    const int32_t dropped = pw->FitFromFront(composer, mText, &room);
    if (dropped < pw->visibleLength) DrawWord(composer, pw, box.left + pw->x + room, y, dropped);
    for (int32_t i = p + 1; i <= last; ++i) DrawWord(composer, Word(i), box.left + Word(i)->x, y);
    return;
  }

  // Cut in the middle: the line's start, a centred ellipsis, the line's end. Each half takes at
  // least one word, cut to nothing when the half has no room at all: a box narrower than the
  // ellipsis leaves the tail no room, and a justified line drawn in a wider box than it was laid
  // out for may leave its start whole.
  int32_t p = last + 1;
  double r = total;
  double u = 0;
  do {
    r -= Word(--p)->width;
    u = ellipsis.Of(Word(p));
  } while (p > first && r > (W - u) / 2);
  TFWord* pw = Word(p);
  const double H = (W - u) / 2;
  const double offset = box.left - Word(first)->x;
  for (int32_t i = first; i < p; ++i) DrawWord(composer, Word(i), offset + Word(i)->x, y);
  const int32_t keep = pw->visibleLength - pw->FitFromEnd(composer, mText, H - r);
  if (keep > 0) {
    composer->DrawString(mText + pw->start, keep, static_cast<float>(offset + pw->x), static_cast<float>(y),
                         &pw->style);
  }
  const double e = box.left + (W - u) / 2;
  composer->DrawString(kEllipsis, 1, static_cast<float>(e), static_cast<float>(y), &pw->style);
  const double R = (W - u) / 2;
  int32_t q = last + 1;
  double T = 0;
  while (q > first && (q > last || R > T)) T += Word(--q)->width;
  TFWord* qw = Word(q);
  const double K = e + u - (T + qw->x - R);
  double room = R + qw->width - T;
  const int32_t dropped = qw->FitFromFront(composer, mText, &room);
  if (dropped < qw->visibleLength) DrawWord(composer, qw, K + qw->x + room, y, dropped);
  for (int32_t i = q + 1; i <= last; ++i) DrawWord(composer, Word(i), K + Word(i)->x, y);
}

void RotationMatrix(float m[6], RWRect& box, float angle) {
  const double W = box.right - box.left, H = box.bottom - box.top;
  const double cx = box.left + W / 2, cy = box.top + H / 2;
  const double a = angle;
  const long r = std::lround(a < 0 ? std::floor(a + 0.00001) : std::ceil(a - 0.00001));
  const long whole = r < 0 ? -r : r;
  const double rad = a * kPi / 180;
  const double c = std::cos(rad), s = std::sin(rad);
  double W2 = W, H2 = H;
  if (whole % 180 == 0) {
    // unchanged
  } else if (whole % 90 == 0) {
    W2 = H;
    H2 = W;
  } else if (W > 0 && H > 0) {
    const double hw = W / 2, hh = H / 2;
    const double k = std::max((std::fabs(hw * c) + std::fabs(hh * s)) / hw, (std::fabs(hw * s) + std::fabs(hh * c)) / hh);
    W2 = W / k;
    H2 = H / k;
  } else {
    W2 = H2 = 0;  // nothing fits a box without area
  }
  box.top = box.top + (H - H2) / 2;
  box.bottom = box.top + H2;
  box.left = box.left + (W - W2) / 2;
  box.right = box.left + W2;
  m[0] = static_cast<float>(c);
  m[1] = static_cast<float>(s);
  m[2] = static_cast<float>(-s);
  m[3] = static_cast<float>(c);
  m[4] = static_cast<float>((1 - c) * cx + s * cy);
  m[5] = static_cast<float>((1 - c) * cy - s * cx);
}

void RotatedBounds(RWRect& box, float angle) {
  const double W = box.right - box.left, H = box.bottom - box.top;
  const double a = -static_cast<double>(angle);
  const long r = std::lround(a < 0 ? std::floor(a + 0.00001) : std::ceil(a - 0.00001));
  const long whole = r < 0 ? -r : r;
  double W2 = W, H2 = H;
  if (whole % 180 == 0) {
    // unchanged
  } else if (whole % 90 == 0) {
    W2 = H;
    H2 = W;
  } else {
    const double rad = a * kPi / 180;
    const double c = std::cos(rad), s = std::sin(rad);
    W2 = std::fabs(W * c) + std::fabs(H * s);
    H2 = std::fabs(W * s) + std::fabs(H * c);
  }
  box.bottom = box.top + H2;
  box.right = box.left + W2;
}
