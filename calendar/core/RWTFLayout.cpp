// Laying a styled text out: cutting the plain text into words, measuring them, breaking the words
// into lines (wrapping, glued runs, tabs), line metrics and horizontal alignment.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/RWTFPrintText.h"

namespace {

XF::UString MakeSet(const char16_t* chars) {
  XF::UString s;
  s.SetUTF16(chars, -1);
  return s;
}

bool InSet(const XF::UString& set, char16_t c) { return XF::FindUnit(set.Data(), set.Length(), c) >= 0; }

constexpr double kUnboundedWidth = 4000;
constexpr double kTabStop = 36;

}  // namespace

// The line and paragraph separators end a line as CR and LF do: text drawing breaks there too.
const XF::UString gBreakAfterChars = MakeSet(u" \t.,;:)>}/\n\r\u2028\u2029");
const XF::UString gBreakBeforeChars = MakeSet(u" \t(<{");

namespace {

// Whether a unit breaks a word before or after it. The sets are searched with the locale
// comparison of XF::FindUnit, which costs a collation per member and so dominated cutting a long
// text; its answer depends on the unit alone, so each unit is looked up once per process and
// remembered. Concurrent first look-ups of one unit store the same bits.
constexpr uint8_t kClassKnown = 1, kClassBreakBefore = 2, kClassBreakAfter = 4;
std::atomic<uint8_t> gBreakClass[0x10000];

uint8_t BreakClass(char16_t c) {
  std::atomic<uint8_t>& slot = gBreakClass[c];
  uint8_t bits = slot.load(std::memory_order_relaxed);
  if (bits & kClassKnown) return bits;
  bits = kClassKnown;
  if (InSet(gBreakBeforeChars, c)) bits |= kClassBreakBefore;
  if (InSet(gBreakAfterChars, c)) bits |= kClassBreakAfter;
  slot.store(bits, std::memory_order_relaxed);
  return bits;
}

}  // namespace

RWPrintText::~RWPrintText() { std::free(mText); }

RWTFPrintText::~RWTFPrintText() { Clear(); }

void RWTFPrintText::Clear() {
  mLines.DeleteAll();
  mWords.DeleteAll();
}

void RWTFPrintText::AddWord(int32_t start, int32_t length, bool glued) {
  auto* w = new TFWord(start, length, mStyle);
  w->glued = glued ? 1 : 0;
  mWords.Append(w);
}

void RWTFPrintText::AddLine(int32_t first, int32_t last) {
  auto* line = new TFLine;
  line->firstWord = first;
  line->wordCount = last >= first ? last - first + 1 : 0;
  mLines.Append(line);
}

void RWTFPrintText::Layout(RWPageComposer* composer, const char16_t* text, RWRect& box, bool wrap, bool markup) {
  Clear();
  std::free(mText);
  mText = nullptr;
  TagMap* map = nullptr;
  if (markup) {
    mText = StripMarkup(text, &map);
  } else if (text != nullptr && text[0] != 0) {
    XF::DuplicateUTF16(text, &mText);
  }
  boxWidth = static_cast<float>(box.right - box.left);
  laidOutWidth = 0;
  totalHeight = 0;
  consumedHeight = 0;
  lineCount = -1;
  if (mText == nullptr || mText[0] == 0 || composer == nullptr) {
    boxWidth = 0;
    lineCount = 0;
    box.bottom = box.top;
    box.right = box.left;
    std::free(map);
    return;
  }
  CutWords(map);
  if (map != nullptr) ApplyTags(text, map, 2, map[0]);

  const double top = box.top, left = box.left;
  const bool unbounded = box.right - box.left == 0;
  if (unbounded) box.right = box.left + kUnboundedWidth;
  const double rotation = mStyle ? mStyle->GetRotation() : 0;
  float angle = 0;
  if (rotation != 0) {
    if (unbounded) box.bottom = box.top + kUnboundedWidth;
    angle = static_cast<float>(composer->RotationAngle(rotation));
    float m[6];
    RotationMatrix(m, box, angle);
  }
  boxWidth = static_cast<float>(box.right - box.left);
  BreakLines(composer, wrap);
  ComputeLineMetrics();

  double widest = 0;
  for (const TFLine* line : mLines) widest = std::max(widest, line->width);
  const double W = std::ceil(widest);
  laidOutWidth = W;
  // An unbounded box is as wide as its widest line; its lines align within that width.
  if (unbounded) boxWidth = static_cast<float>(W);
  AlignLines();

  double total = 0;
  for (const TFLine* line : mLines) total += line->advance;
  if (!mLines.IsEmpty()) {
    const TFLine* last = mLines.At(mLines.Count() - 1);
    total -= last->advance - last->height;
  }
  totalHeight = static_cast<float>(total);
  lineCount = LineCount();
  box.right = box.left + W;
  box.bottom = box.top + totalHeight;
  if (rotation != 0) {
    RotatedBounds(box, angle);
    const double w = box.right - box.left, h = box.bottom - box.top;
    box.top = top;
    box.left = left;
    box.bottom = top + h;
    box.right = left + w;
  }
  std::free(map);
}

void RWTFPrintText::CutWords(const TagMap* map) {
  const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(mText));
  const int32_t mapCount = map ? map[0] : 0;
  int32_t pair = 2;  // next tag pair not behind k
  int32_t o = 0;
  for (int32_t k = 0; k < n; ++k) {
    const char16_t c = mText[k];
    const uint8_t breaks = BreakClass(c);
    if (breaks & kClassBreakBefore) {
      if (o < k) {
        AddWord(o, k - o, false);
        o = k;
      }
    } else if (mapCount >= 4) {
      while (pair + 1 < mapCount && map[pair + 1] < k) pair += 2;
      for (int32_t p = pair; p + 1 < mapCount && map[p + 1] == k; p += 2) {
        if (o < k) {
          AddWord(o, k - o, true);
          o = k;
        }
      }
    }
    if ((breaks & kClassBreakAfter) && o <= k) {
      AddWord(o, k + 1 - o, false);
      TFWord* w = mWords.At(mWords.Count() - 1);
      if (c == u' ') w->space = 1;
      if (c == u'\t') w->tab = 1;
      if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
        w->lineBreak = 1;
        w->visibleLength -= 1;
      }
      o = k + 1;
      if (c == u'\r' && k + 1 < n && mText[k + 1] == u'\n') {
        ++k;  // the line feed belongs to no word
        o = k + 1;
      }
    }
  }
  if (o < n) {
    AddWord(o, n - o, false);
  } else if (!mWords.IsEmpty() && mWords.At(mWords.Count() - 1)->lineBreak) {
    // A text ending with a line break gets an empty last line.
    AddWord(o - 1, 1, false);
    TFWord* w = mWords.At(mWords.Count() - 1);
    w->lineBreak = 1;
    w->visibleLength = 0;
  }
}

void RWTFPrintText::ApplyTags(const char16_t* markup, const TagMap* map, int from, int to) {
  if (markup == nullptr || map == nullptr) return;
  const int count = map[0];
  // The scans still to finish, innermost last: a tag's inner pairs are scanned whole, and so
  // applied after it, before the scan of its own level goes on past its closing tag. Kept on the
  // heap rather than by recursion: tags nest as deep as the text is long.
  struct Scan {
    int k;   // the next pair index
    int to;  // the end of this scan's pairs
  };
  std::vector<Scan> scans{{from, to > count ? count : to}};
  while (!scans.empty()) {
    const int k = scans.back().k;
    const int end = scans.back().to;
    if (k + 1 >= end) {
      scans.pop_back();
      continue;
    }
    const char16_t first = markup[map[k]];
    if (first == u'/') {
      scans.back().k = k + 2;
      continue;
    }
    int depth = 1;
    int i = k + 2;
    for (; i + 1 < end; i += 2) {
      const char16_t* name = markup + map[i];
      if (name[0] == u'/') {
        if (name[1] == first && --depth == 0) break;
      } else if (name[0] == first) {
        ++depth;
      }
    }
    if (i > end) i = end;
    const int32_t rangeStart = map[k + 1];
    const int32_t rangeEnd = i < count ? map[i + 1] : map[1] + 1;

    double size = 0;
    int sign = 0, styleBits = 0;
    uint32_t colour = 0;
    XF::UString font;
    const int code = ParseTag(&size, &sign, &styleBits, &colour, &font, markup + map[k]);
    // Words are in text order: start at the first one at or after the range's start.
    const auto begin = std::lower_bound(mWords.begin(), mWords.end(), rangeStart,
                                        [](const TFWord* w, int32_t pos) { return w->start < pos; });
    for (auto it = begin; it != mWords.end() && (*it)->start < rangeEnd; ++it) {
      (*it)->ApplyTag(code, size, sign, styleBits, &colour, &font);
    }
    scans.back().k = i + 2;
    if (i > k + 4) scans.push_back({k + 2, i - 2});
  }
}

void RWTFPrintText::SplitWord(RWPageComposer* composer, int32_t n, int32_t keep) {
  TFWord* w = mWords.At(static_cast<size_t>(n));
  const double fullWidth = w->width;
  auto* rest = new TFWord(w->start + keep, w->length - keep, mStyle);
  rest->style.CopyFrom(w->style);
  rest->visibleLength = w->visibleLength - keep;
  rest->lineBreak = w->lineBreak;
  w->length = keep;
  w->visibleLength = keep;
  w->lineBreak = 0;
  if (w->lastPrefixLength == keep && w->visibleLength > 0) {
    // Same style, same font metrics: only the width changes, and the search measured it.
    w->width = composer->IsScreen() ? std::ceil(w->lastPrefixWidth) : w->lastPrefixWidth;
    w->widthEstimated = 0;
  } else {
    w->Measure(composer, mText);
  }
  w->lastPrefixLength = -1;
  // The rest is measured again only when it might fit a line; otherwise it is cut again anyway
  // and its width only needs to say that it is too wide.
  const double estimate = std::max(0.0, fullWidth - w->width);
  if (estimate <= boxWidth + 4) {
    rest->Measure(composer, mText);
  } else {
    rest->width = estimate;
    rest->height = w->height;
    rest->ascent = w->ascent;
    rest->widthEstimated = 1;
  }
  mWords.Insert(static_cast<size_t>(n) + 1, rest);
}

void RWTFPrintText::BreakLines(RWPageComposer* composer, bool wrap) {
  mLines.DeleteAll();
  for (TFWord* w : mWords) w->Measure(composer, mText);
  int32_t count = 0;
  double sum = 0;
  int32_t g = -1;
  bool inRun = false;
  bool afterWrap = false;
  for (int32_t n = 0; n < WordCount();) {
    TFWord* w = Word(n);
    if (n == count && w->space && afterWrap) {  // leading spaces go after a soft wrap
      count = n + 1;
      g = -1;
      ++n;
      continue;
    }
    if (w->glued) {
      inRun = true;
      if (g == -1) g = n;
    } else if (inRun) {
      inRun = false;  // the word still belongs to the run
    } else {
      g = -1;
    }
    if (w->tab) {
      const double size = w->style.GetSize() > 0 ? w->style.GetSize() : 9;
      w->width = (std::floor((size + sum) / kTabStop) + 1) * kTabStop - sum;
    }
    sum += w->width;
    if (sum <= boxWidth || !wrap) {
      if (w->lineBreak) {
        AddLine(count, n);
        afterWrap = false;
        count = n + 1;
        sum = 0;
      }
      ++n;
      continue;
    }
    if (count == g && w->glued) {  // a glued run that starts the line is never broken
      ++n;
      continue;
    }
    if (count == n) {
      // On the screen the part kept is measured again and its width rounded up to whole units,
      // so it fits only when its width is at most the box's whole units: a prefix just over a
      // whole width (within the tolerance) or over a fractional width would round past the box,
      // and its line, too long, would be clipped or cut with an ellipsis, hiding characters that
      // no other line shows.
      const double room = composer->IsScreen() ? std::floor(boxWidth) : boxWidth + kLineFitTolerance;
      const int32_t m = w->FitFromEnd(composer, mText, room);
      if (m > 0 && m < w->visibleLength) {
        SplitWord(composer, n, w->visibleLength - m);
      } else if (w->widthEstimated) {
        w->Measure(composer, mText);
      }
      AddLine(n, n);
      afterWrap = true;
      count = n + 1;
      sum = 0;
      ++n;
      continue;
    }
    int32_t m = n - 1;
    int32_t next = n;
    if (Word(m)->glued && g > count) {
      m = g - 1;
      next = g;
    } else if (Word(m)->glued && g <= count) {
      m = n;
      next = n + 1;
    }
    while (m >= count && Word(m)->space) --m;
    AddLine(count, m);
    afterWrap = true;
    sum = 0;
    count = next;
    n = next;
  }
  if (count < WordCount()) AddLine(count, WordCount() - 1);
  for (TFWord* w : mWords) {
    if (w->widthEstimated) w->Measure(composer, mText);
  }
}

void RWTFPrintText::ComputeLineMetrics() {
  const double spacing = mStyle ? mStyle->GetLineSpacing() : 1;
  double y = 0;
  for (TFLine* line : mLines) {
    double width = 0, ascent = 0, h = 0, shift = 0;
    line->justifyFrom = line->firstWord;
    line->spaceCount = 0;
    for (int32_t i = line->firstWord; i < line->firstWord + line->wordCount; ++i) {
      TFWord* w = Word(i);
      width += w->width;
      ascent = std::max(ascent, w->ascent);
      h = std::max(h, w->height);
      shift = std::max(shift, w->style.GetBaseLineShift());
      if (w->space) ++line->spaceCount;
      if (w->tab || w->lineBreak) {
        line->justifyFrom = i + 1;
        line->spaceCount = 0;
      }
    }
    line->width = width;
    line->height = shift + h;
    line->advance = h * spacing;
    line->baseline = y + ascent;
    y += line->advance;
  }
}

void RWTFPrintText::AlignLines() {
  const int32_t align = mStyle ? mStyle->GetHAlign() : 0;
  const double B = boxWidth;
  for (int32_t li = 0; li < LineCount(); ++li) {
    TFLine* line = Line(li);
    const double w = line->width;
    const int32_t end = line->firstWord + line->wordCount;
    double start = 0;
    if (align == 2) {
      start = (B - w) / 2;
    } else if (align == 3) {
      start = B - w;
      if (start > 0 && line->wordCount > 0 && (Word(end - 1)->style.GetQDStyle() & kQDItalic)) start -= 1;
    } else if ((align == 4 && li + 1 < LineCount()) || align == 5) {
      // Only a line shorter than the box is spread. Spaces of an over-long line keep their
      // width: shrunk below nothing they would draw its words over one another, and drawing cuts
      // such a line (or its ellipsis shortens it) as it does any other.
      if (line->spaceCount >= 1 && B > w) {
        const double extra = (B - w) / line->spaceCount;
        for (int32_t i = line->justifyFrom; i < end; ++i) {
          if (Word(i)->space) Word(i)->width += extra;
        }
      }
    }
    double x = start;
    for (int32_t i = line->firstWord; i < end; ++i) {
      Word(i)->x = x;
      x += Word(i)->width;
    }
  }
}
